// Stored colours and fonts of the window designs that a control's own
// defaults would get wrong: black dark edges, an 8.25-point caption.
#include "windows/Form3.h"
#include "windows/Form4.h"

#include "controls/elboton.h"
#include "controls/elcheck.h"
#include "controls/elcombo.h"
#include "controls/elframe.h"
#include "controls/elradio.h"
#include "platform/qt/SkinColor.h"
#include "platform/qt/WindowRegistry.h"
#include "windows/SkinColors.h"

#include "support/QtTestEvents.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vorlet;
using windows::Form3;
using windows::Form4;

namespace {

struct DesignFixture : ::testing::Test {
    ~DesignFixture() override {
        qt::Forms::unloadAll();
        test::runDeferredDeletes();
    }
};

TEST_F(DesignFixture, ExtractWindowCheckBoxAndFolderButton) {
    Form3& x = qt::Forms::get<Form3>();
    controls::elcheck* check = x.elcheck1;
    EXPECT_EQ(check->Caption(), "Compressed");
    EXPECT_EQ(check->Color3DLight(), windows::kFrameLight);
    EXPECT_EQ(check->Color3DDark(), windows::kDark);
    EXPECT_EQ(check->FontName(), "Tahoma");
    EXPECT_FLOAT_EQ(check->FontSize(), 9.75f);
    // The box's top and left edges draw in the skin's dark colour, not black.
    x.elradio1[1]->setValue(true);
    x.elradio1_Click(1);
    const QImage face = check->snapshot();
    EXPECT_EQ(qt::fromQRgb(face.pixel(5, 3)), windows::kDark);   // top edge of the box
    EXPECT_EQ(qt::fromQRgb(face.pixel(0, 8)), windows::kDark);   // left edge
    EXPECT_EQ(qt::fromQRgb(face.pixel(5, 14)), windows::kFrameLight);  // bottom edge

    EXPECT_EQ(x.elboton1->Caption(), "...");
    EXPECT_EQ(x.elboton1->FontName(), "Tahoma");
    EXPECT_FLOAT_EQ(x.elboton1->FontSize(), 9.75f);
    for (controls::elboton* b : {x.elboton2, x.elboton3}) EXPECT_FLOAT_EQ(b->FontSize(), 8.25f);
}

TEST_F(DesignFixture, AddFramesWindowPickButtonSeparatorsAndTypeList) {
    Form4& f = qt::Forms::get<Form4>();
    EXPECT_EQ(f.elboton1->Caption(), "Pick");
    EXPECT_EQ(f.elboton1->FontName(), "Tahoma");
    EXPECT_FLOAT_EQ(f.elboton1->FontSize(), 9.75f);
    for (controls::elboton* b : {f.elboton2, f.elboton3}) EXPECT_FLOAT_EQ(b->FontSize(), 8.25f);
    for (controls::elline3d* line : {f.elline3d1, f.elline3d2})
        EXPECT_EQ(line->Color3DDark(), windows::kDark) << line->objectName().toStdString();
    EXPECT_EQ(f.Combo1->ForeColor(), windows::kWhite);
    EXPECT_EQ(f.Combo1->Color3DLight(), windows::kFrameLight);
    EXPECT_EQ(f.Combo1->Color3DDark(), windows::kDark);
}

}  // namespace
