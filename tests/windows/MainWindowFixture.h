#pragma once
// What the tests of the windows opened from the main window share: the main
// window shown, file dialogs answered from a script, every window unloaded
// afterwards; and a click routed as the platform routes it.

#include "platform/qt/FileDialog.h"
#include "platform/qt/WindowRegistry.h"
#include "sprite/hlspr.h"
#include "support/QtTestEvents.h"
#include "windows/Form1.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace vorlet::test {

// A click at the middle of `target`, sent to whatever widget of `top` lies
// there.
inline void routedClick(QWidget* top, QWidget* target) {
    const QPoint at = target->mapTo(top, target->rect().center());
    QWidget* hit = top->childAt(at);
    ASSERT_NE(hit, nullptr);
    click(hit, hit->mapFrom(top, at));
}

struct MainWindowFixture : ::testing::Test {
    void SetUp() override {
        previousDialogs = qt::setFileDialogService(&dialogs);
        spriteDocument() = SpriteDocument{};
        main = &qt::Forms::get<windows::Form1>();
        main->Show();
    }
    void TearDown() override {
        qt::Forms::unloadAll();
        runDeferredDeletes();
        qt::setFileDialogService(previousDialogs);
    }

    qt::ScriptedFileDialogs dialogs;
    qt::FileDialogService* previousDialogs = nullptr;
    windows::Form1* main = nullptr;
};

}  // namespace vorlet::test
