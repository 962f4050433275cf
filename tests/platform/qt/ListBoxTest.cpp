/*
 * Tests ListBox through a fixture that fills a shown 120 by 200 list with five items and counts
 * Click signals. Setting the current index or the selection from code raises no Click, while each
 * user click or key press that changes the selection raises one. Clear on an already empty list
 * schedules no repaint, and a disabled list ignores mouse and keys.
 */
#include "platform/qt/ListBox.h"

#include "support/PaintCounter.h"
#include "support/QtTestEvents.h"

#include <gtest/gtest.h>

using vorlet::qt::ListBox;
using namespace vorlet::test;

namespace {

struct ListFixture : ::testing::Test {
    void SetUp() override {
        list.resize(120, 200);
        for (int i = 0; i < 5; ++i) list.AddItem(QString("Frame %1").arg(i));
        list.show();
        QObject::connect(&list, &ListBox::Click, [this] { ++clicks; });
    }
    // Returns the centre of a row's visual rectangle in viewport coordinates, so synthetic clicks
    // land on that row.
    QPoint centreOf(int row) { return list.visualItemRect(list.item(row)).center(); }
    ListBox list;
    int clicks = 0;
};

TEST_F(ListFixture, CountsItemsAndClears) {
    EXPECT_EQ(list.ListCount(), 5);
    EXPECT_EQ(list.List(3), "Frame 3");
    // An index past the last item gives an empty string rather than failing.
    EXPECT_EQ(list.List(5), "");
    EXPECT_EQ(list.ListIndex(), -1);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.SelCount(), 0);
    // Emptying it again shows nothing new: it is not painted again.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    PaintCounter count;
    list.viewport()->installEventFilter(&count);
    list.Clear();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(count.paints, 0);
    list.viewport()->removeEventFilter(&count);
}

TEST_F(ListFixture, CurrentPositionAndSelectionAreSetApartAndRaiseNoClick) {
    list.setListIndex(2);
    EXPECT_EQ(list.ListIndex(), 2);
    // Setting the current index does not select that row.
    EXPECT_EQ(list.SelCount(), 0);
    list.setSelected(2, true);
    list.setSelected(4, true);
    EXPECT_EQ(list.SelCount(), 2);
    list.setSelected(2, false);
    list.setListIndex(1);
    EXPECT_TRUE(list.Selected(4));
    EXPECT_FALSE(list.Selected(1));
    EXPECT_EQ(list.ListIndex(), 1);
    // Positions that do not exist leave no current item and change nothing.
    list.setListIndex(7);
    EXPECT_EQ(list.ListIndex(), -1);
    list.setSelected(9, true);
    EXPECT_FALSE(list.Selected(-1));
    EXPECT_EQ(list.SelCount(), 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ListFixture, UserClicksAndKeysRaiseClickWithExtendedSelection) {
    QWidget* vp = list.viewport();
    click(vp, centreOf(1));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.SelCount(), 1);

    // Shift extends the selection from the current row 1 to row 3, so rows 1, 2 and 3 are selected
    // and the count is 3.
    click(vp, centreOf(3), Qt::ShiftModifier);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(list.SelCount(), 3);
    EXPECT_EQ(list.ListIndex(), 3);

    // Ctrl toggles row 2 off, leaving rows 1 and 3.
    click(vp, centreOf(2), Qt::ControlModifier);
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(list.Selected(2));
    EXPECT_EQ(list.SelCount(), 2);

    // Clicking the one selected item again changes nothing: no Click.
    click(vp, centreOf(4));
    // A plain click replaces the selection with row 4 alone, which is a change and so raises
    // Click.
    EXPECT_EQ(clicks, 4);
    click(vp, centreOf(4));
    EXPECT_EQ(clicks, 4);

    // The up arrow moves the current row from 4 to 3, the selection follows it, and Click is
    // raised.
    pressKey(&list, Qt::Key_Up);
    EXPECT_EQ(clicks, 5);
    EXPECT_EQ(list.ListIndex(), 3);
    EXPECT_TRUE(list.Selected(3));
    EXPECT_FALSE(list.Selected(4));
}

TEST_F(ListFixture, DisabledListTakesNoInput) {
    list.setEnabled(false);
    click(list.viewport(), centreOf(1));
    pressKey(&list, Qt::Key_Down);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(list.SelCount(), 0);
}

}  // namespace
