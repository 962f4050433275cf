#include "controls/elcombo.h"

#include "ControlTestSupport.h"
#include "platform/core/Surface.h"
#include "platform/qt/TextMetrics.h"
#include "support/QtTestEvents.h"

#include <QAbstractItemView>
#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::controls;
using vorlet::test::countPixels;
using vorlet::test::distinctEdges;
using vorlet::test::kDark;
using vorlet::test::kLight;
using vorlet::test::pixelAt;

namespace {

struct ComboFixture : ::testing::Test {
    QWidget window;
    elcombo* make(const qt::PropertyBag& bag = {}, float width = 1425) {
        window.resize(300, 100);
        auto* c = qt::placeControl<elcombo>(&window, "elcombo1", -1, bag, 0, 0, width, 900);
        window.show();
        return c;
    }
    static elcombo* filled(elcombo* c) {
        for (const char* name : {"NORMAL", "ADDITIVE", "INDEXALPHA", "ALPHATEST"}) c->AddItem(name);
        return c;
    }
};

}  // namespace

TEST_F(ComboFixture, ResizeRuleCoverAndFrameFollowTheWidth) {
    struct Case {
        float width, wantWidth;
        int coverLeft;  // (width - 280) / 15 - 2, rounded
    };
    for (Case c : {Case{300, 1425, 74}, Case{1425, 1425, 74}, Case{3000, 3000, 179}, Case{1500, 1500, 79}}) {
        auto* k = qt::placeControl<elcombo>(&window, "k", -1, {}, 0, 0, c.width, 700);
        const int w = static_cast<int>(c.wantWidth / 15);
        EXPECT_EQ(k->Width(), c.wantWidth) << c.width;
        EXPECT_EQ(k->Height(), 300) << c.width;
        EXPECT_EQ(k->Picture2->geometry(), QRect(1, 1, w - 2, 17)) << c.width;
        EXPECT_EQ(k->Picture1->geometry(), QRect(c.coverLeft, -1, 20, 18)) << c.width;
        EXPECT_EQ(k->Combo1->geometry(), QRect(-1, -3, w, 21)) << c.width;  // Tahoma 8.25: 13 + 8
        EXPECT_FLOAT_EQ(k->lineA[0]->X2(), float(w));
        EXPECT_FLOAT_EQ(k->lineB[1]->X2(), float(w));
        EXPECT_FLOAT_EQ(k->lineB[0]->X1(), float(w - 1));
        EXPECT_FLOAT_EQ(k->lineB[0]->X2(), float(w - 1));
    }
}

TEST_F(ComboFixture, DefaultsWithoutStoredProperties) {
    auto* c = make();
    EXPECT_EQ(c->BackColor(), SkinWellColor);
    EXPECT_EQ(c->ForeColor(), SkinTextColor);
    EXPECT_EQ(c->Color3DLight(), SkinLightColor);
    EXPECT_EQ(c->Color3DDark(), SystemWindowText);
    EXPECT_EQ(c->SymbolColor(), SkinLightColor);
    EXPECT_EQ(c->SymbolOverColor(), SkinLightColor);
    EXPECT_EQ(c->Label2->ForeColor(), SkinLightColor);
    EXPECT_EQ(c->Label2->Caption(), "6");
    EXPECT_EQ(c->Label2->Font().Name, "Marlett");
    EXPECT_TRUE(c->Enabled());
    EXPECT_EQ(c->Font(), qt::StdFont{});
    EXPECT_EQ(c->ListCount(), 0);
    EXPECT_EQ(c->GetListIndex(), -1);
    EXPECT_FALSE(c->Combo1->isEditable());
}

TEST_F(ComboFixture, FrameCoverAndArrowPixels) {
    qt::PropertyBag bag = distinctEdges();
    bag.set("SymbolColor", std::uint32_t{0xFF00FF});
    auto* c = filled(make(bag));
    c->SetListIndex(2);
    const QImage img = c->snapshot();
    ASSERT_EQ(img.size(), QSize(95, 20));
    EXPECT_EQ(pixelAt(img, 50, 0), kDark);    // top
    EXPECT_EQ(pixelAt(img, 0, 10), kDark);    // left
    EXPECT_EQ(pixelAt(img, 94, 10), kLight);  // right
    EXPECT_EQ(pixelAt(img, 50, 19), kLight);  // bottom, the last row
    EXPECT_EQ(pixelAt(img, 50, 18), SkinWellColor);  // the face below the clipping box
    // The cover (face columns 75 to 93) is flat well colour with the arrow on it.
    const QRect cover(75, 1, 19, 17);
    EXPECT_GT(countPixels(img, cover, 0xFF00FFu), 3);
    EXPECT_EQ(countPixels(img, cover, 0xFF00FFu) + countPixels(img, cover, SkinWellColor), cover.width() * cover.height());
    // The item area: the chosen text in the list's colour on the well colour.
    EXPECT_GT(countPixels(img, QRect(1, 1, 70, 17), SkinTextColor), 5);
    EXPECT_GT(countPixels(img, QRect(1, 1, 70, 17), SkinWellColor), 500);
}

TEST_F(ComboFixture, BackColorColoursTheFaceOnly) {
    auto* c = make();
    c->setBackColor(0x0000FF);
    const QImage img = c->snapshot();
    EXPECT_EQ(pixelAt(img, 50, 18), 0x0000FFu);
    EXPECT_EQ(pixelAt(img, 40, 8), SkinWellColor);  // the item area keeps its own
    EXPECT_EQ(pixelAt(img, 80, 3), SkinWellColor);  // and so does the cover
    EXPECT_EQ(c->Combo1->BackColor(), SkinWellColor);
}

TEST_F(ComboFixture, ItemsAndSelection) {
    auto* c = filled(make());
    EXPECT_EQ(c->ListCount(), 4);
    EXPECT_EQ(c->GetListIndex(), -1);  // items, but nothing chosen yet
    c->SetListIndex(1);
    EXPECT_EQ(c->GetListIndex(), 1);
    EXPECT_EQ(c->GetList(1), "ADDITIVE");
    // Outside the list: the selection stays, it is not cleared.
    for (std::int16_t bad : {std::int16_t{-1}, std::int16_t{4}, std::int16_t{-32768}, std::int16_t{32767}}) {
        c->SetListIndex(bad);
        EXPECT_EQ(c->GetListIndex(), 1) << bad;
        c->RemoveItem(bad);
        EXPECT_EQ(c->ListCount(), 4) << bad;
    }
    c->SetList(3, "Alpha test");
    EXPECT_EQ(c->GetList(3), "Alpha test");
    // An index outside the list reads nothing and writes nothing.
    EXPECT_EQ(c->GetList(9), "");
    EXPECT_EQ(c->GetList(-1), "");
    c->SetList(9, "x");
    EXPECT_EQ(c->ListCount(), 4);

    c->RemoveItem(0);  // before the selection: it moves with its item
    EXPECT_EQ(c->GetListIndex(), 0);
    EXPECT_EQ(c->GetList(0), "ADDITIVE");
    c->RemoveItem(0);  // the selected item: nothing is selected then
    EXPECT_EQ(c->GetListIndex(), -1);
    EXPECT_EQ(c->ListCount(), 2);
    c->AddItem("NORMAL");
    EXPECT_EQ(c->GetListIndex(), -1);
    c->Clear();
    EXPECT_EQ(c->ListCount(), 0);
    EXPECT_EQ(c->GetListIndex(), -1);
}

TEST_F(ComboFixture, ClickOnAUserChoiceOnly) {
    auto* c = filled(make());
    test::EventLog log;
    log.attach(*c);
    c->SetListIndex(2);  // from code: no Click
    EXPECT_TRUE(log.events.empty());
    test::pressKey(c->Combo1, Qt::Key_Down);  // the user moves to the next item
    EXPECT_EQ(c->GetListIndex(), 3);
    EXPECT_EQ(log.joined(), "Click");
}

TEST_F(ComboFixture, ThePressOnTheCoverReachesTheList) {
    auto* c = make();
    // The cover takes no input: what lies under it is the list's drop button.
    EXPECT_EQ(window.childAt(QPoint(85, 8)), c->Combo1);
    EXPECT_EQ(window.childAt(QPoint(30, 8)), c->Combo1);
}

TEST_F(ComboFixture, DisabledTakesNoInputAndKeepsItsLook) {
    auto* c = filled(make());
    c->SetListIndex(0);
    const QImage before = c->snapshot();
    c->setEnabled(false);
    EXPECT_FALSE(c->Enabled());
    EXPECT_EQ(c->snapshot(), before);
    EXPECT_EQ(window.childAt(QPoint(30, 8)), nullptr);
    EXPECT_EQ(c->Combo1->focusPolicy(), Qt::NoFocus);
    c->setEnabled(true);
    EXPECT_EQ(window.childAt(QPoint(30, 8)), c->Combo1);
    EXPECT_EQ(c->Combo1->focusPolicy(), Qt::StrongFocus);
}

TEST_F(ComboFixture, FontsSizeTheListNotTheControl) {
    auto* c = make();
    c->setFontSize(9.75f);  // 16 + 8
    EXPECT_EQ(c->Combo1->height(), 24);
    EXPECT_EQ(c->Combo1->width(), 95);
    EXPECT_EQ(c->Height(), 300);
    c->setFontSize(24);  // taller than the face: the clipping box still shows 17 rows
    EXPECT_EQ(c->Combo1->height(), qt::textHeight(c->Font()) + 8);
    EXPECT_GT(c->Combo1->height(), 20);
    EXPECT_EQ(c->Picture2->height(), 17);
    EXPECT_EQ(c->Combo1->y(), -3);
    EXPECT_EQ(c->Height(), 300);
    EXPECT_EQ(c->FontSize(), 24.0f);
    c->setFontName("Marlett");
    EXPECT_EQ(c->Combo1->Font().Name, "Marlett");
}

TEST_F(ComboFixture, ArrowColours) {
    auto* c = make();
    c->setSymbolColor(0x0000FF);  // at once
    EXPECT_EQ(c->Label2->ForeColor(), 0x0000FFu);
    c->setSymbolOverColor(0x00FF00);  // only through the hover
    EXPECT_EQ(c->Label2->ForeColor(), 0x0000FFu);
    c->set_over_state();
    EXPECT_EQ(c->Label2->ForeColor(), 0x00FF00u);
    c->set_normal_state();
    EXPECT_EQ(c->Label2->ForeColor(), 0x0000FFu);
}

TEST_F(ComboFixture, PropertiesKeptOnlyForTheInterface) {
    auto* c = make();
    c->clearChangedProperties();
    c->setDropShadow(true);
    c->setListBackColor(0x123456);
    c->setListForeColor(0x654321);
    EXPECT_FALSE(c->DropShadow());
    EXPECT_EQ(c->ListBackColor(), 0u);
    EXPECT_EQ(c->ListForeColor(), 0u);
    EXPECT_EQ(c->changedProperties(),
              (std::vector<std::string>{"DropShadow", "ListBackColor", "ListForeColor"}));
    qt::PropertyBag bag;
    c->WriteProperties(bag);
    EXPECT_TRUE(bag.empty());
}

TEST_F(ComboFixture, WholeFaceBackgroundBlend) {
    Surface src(200, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) src.PSet(float(x), float(y), static_cast<std::uint32_t>(x | (y << 8)));
    auto* c = make();
    EXPECT_EQ(c->get_the_hdc(), c->hDC());
    c->obtener_imagen_fondo(src.hDC(), 2, 3, 255);
    EXPECT_EQ(c->pixel(0, 0), static_cast<std::uint32_t>(2 | (3 << 8)));
    EXPECT_EQ(c->pixel(94, 19), static_cast<std::uint32_t>((2 + 94) | ((3 + 19) << 8)));
}

TEST_F(ComboFixture, PropertyBagRoundTripLeavesDefaultsOut) {
    auto* c = make();
    qt::PropertyBag empty;
    c->WriteProperties(empty);
    EXPECT_TRUE(empty.empty());

    // What the New Sprite dialog stores, and a few more.
    qt::PropertyBag stored;
    stored.set("forecolor", SkinWhite);
    stored.set("color3dlight", SkinFrameLightColor);
    stored.set("color3ddark", SkinDarkColor);
    stored.set("fontsize", 9.75f);
    stored.set("symbolcolor", std::uint32_t{0x010203});
    stored.set("symbolovercolor", std::uint32_t{0x040506});
    stored.set("enabled", false);
    stored.set("list", std::string("kept as it came"));
    auto* copy = make(stored);
    EXPECT_EQ(copy->ForeColor(), SkinWhite);
    EXPECT_EQ(copy->Color3DLight(), SkinFrameLightColor);
    EXPECT_EQ(copy->lineB[1]->BorderColor(), SkinFrameLightColor);
    EXPECT_EQ(copy->Color3DDark(), SkinDarkColor);
    EXPECT_EQ(copy->lineA[1]->BorderColor(), SkinDarkColor);
    EXPECT_FLOAT_EQ(copy->FontSize(), 9.75f);
    EXPECT_EQ(copy->SymbolColor(), 0x010203u);
    EXPECT_EQ(copy->Label2->ForeColor(), 0x010203u);
    EXPECT_EQ(copy->SymbolOverColor(), 0x040506u);
    EXPECT_FALSE(copy->Enabled());
    EXPECT_EQ(copy->Combo1->height(), 24);  // the resize laid the list out in its font

    qt::PropertyBag saved;
    copy->WriteProperties(saved);
    EXPECT_EQ(saved.size(), stored.size() + 1);  // the font also as Font
    EXPECT_EQ(saved.ReadProperty("List", std::string()), "kept as it came");
    EXPECT_FALSE(saved.contains("BackColor"));
}


TEST_F(ComboFixture, TheListDropsBelowTheControl) {
    auto* c = filled(make());
    window.move(40, 40);
    c->SetListIndex(2);
    c->Combo1->showPopup();
    QWidget* popup = c->Combo1->view()->window();
    ASSERT_TRUE(popup->isVisible());
    const QRect control(c->mapToGlobal(QPoint(0, 0)), c->size());
    const QRect list = popup->frameGeometry();
    // Below the control, not centred on the current item over it.
    // It starts right under the list field, over at most the control's
    // bottom edge line, as the platform's own drop-down list does.
    EXPECT_EQ(list.top(), c->Combo1->mapToGlobal(QPoint(0, c->Combo1->height())).y());
    EXPECT_GE(list.top(), control.bottom());
    EXPECT_EQ(c->Combo1->view()->model()->rowCount(), 4);
    c->Combo1->hidePopup();
}

TEST_F(ComboFixture, TheCurrentItemOfTheOpenListStandsOut) {
    auto* c = filled(make());
    window.move(40, 40);
    c->SetListIndex(0);
    c->Combo1->showPopup();
    QAbstractItemView* view = c->Combo1->view();
    // The arrow keys move the current item; it shows in the light edge's
    // colour with dark text, the others keep the well's colours.
    test::pressKey(view, Qt::Key_Down);
    test::pressKey(view, Qt::Key_Down);
    ASSERT_EQ(view->currentIndex().row(), 2);
    const QImage img = view->viewport()->grab().toImage();
    // The style shades the highlight a little: the fill is within a few
    // steps of the skin colour, and the text is told by being much darker or
    // much lighter than its fill.
    auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12) return false;
        return true;
    };
    auto luma = [](std::uint32_t c) { return (int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF)) / 3; };
    auto countAgainst = [&](QRect r, int fillLuma, int by) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const int d = luma(pixelAt(img, x, y)) - fillLuma;
                n += by < 0 ? d < by : d > by;
            }
        return n;
    };
    for (int row = 0; row < 4; ++row) {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        const std::uint32_t fill = pixelAt(img, r.right() - 2, r.center().y());
        if (row == 2) {
            EXPECT_TRUE(near(fill, SkinLightColor)) << std::hex << fill;
            EXPECT_GT(countAgainst(r, luma(fill), -80), 10) << "dark text on the current item";
        } else {
            EXPECT_EQ(fill, SkinWellColor) << "row " << row;
            EXPECT_GT(countAgainst(r, luma(fill), 80), 10) << "light text, row " << row;
            EXPECT_EQ(countAgainst(r, luma(fill), -20), 0) << "row " << row;
        }
    }
    c->Combo1->hidePopup();
}

TEST_F(ComboFixture, TheClosedListShowsItHasTheFocus) {
    auto* c = filled(make());
    c->SetListIndex(1);
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.setGeometry(0, 60, 20, 20);
    other.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    other.setFocus();
    QCoreApplication::processEvents();
    // Inside the item area, away from the text and the cover.
    const QPoint at(60, 16);
    EXPECT_EQ(pixelAt(c->snapshot(), at.x(), at.y()), SkinWellColor);
    c->Combo1->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(c->Combo1->hasFocus());
    EXPECT_EQ(pixelAt(c->snapshot(), at.x(), at.y()), SkinLightColor);
}
