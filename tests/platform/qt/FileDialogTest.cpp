/*
 * Tests the file dialog wrapper by swapping in a scripted dialog service that records each request
 * and answers from a queue. The tests then check how CommonDialog fills FileName and FileTitle,
 * how classic pipe-separated filters map to Qt filter strings, and how the title is cut from a
 * path.
 */
#include "platform/qt/FileDialog.h"

#include <gtest/gtest.h>

using namespace vorlet::qt;

namespace {

// Installs the scripted service for one test's lifetime and restores whatever service was there
// before on destruction, so queued answers cannot leak between tests; operator-> reaches the
// answers and recorded requests directly.
struct ScopedDialogs {
    ScopedDialogs() { previous = setFileDialogService(&dialogs); }
    ~ScopedDialogs() { setFileDialogService(previous); }
    ScriptedFileDialogs* operator->() { return &dialogs; }
    ScriptedFileDialogs dialogs;
    FileDialogService* previous;
};

TEST(FileDialog, ConfirmedDialogGivesFullPathAndTitle) {
    ScopedDialogs scripted;
    scripted->answers.push_back("/data/sprites/fire.spr");
    CommonDialog cm;
    cm.FileName = "";
    cm.Filter = "HL Spr File(*.spr)|*.spr";
    EXPECT_TRUE(cm.ShowOpen());
    EXPECT_EQ(cm.FileName, "/data/sprites/fire.spr");
    EXPECT_EQ(cm.FileTitle, "fire.spr");
    ASSERT_EQ(scripted->requests.size(), 1u);
    EXPECT_FALSE(scripted->requests[0].save);
    EXPECT_EQ(scripted->requests[0].filter, "HL Spr File(*.spr)|*.spr");

    EXPECT_FALSE(cm.ShowSave());   // nothing scripted: the user cancelled
    EXPECT_TRUE(scripted->requests[1].save);
    // A cancelled dialog clears both fields instead of keeping the path from the earlier ShowOpen.
    EXPECT_EQ(cm.FileName, "");
    EXPECT_EQ(cm.FileTitle, "");
}

TEST(FileDialog, ClassicFiltersBecomeQtFilters) {
    struct Case {
        const char* classic;
        const char* qt;
    } cases[] = {
        {"HL Spr File(*.spr)|*.spr", "HL Spr File(*.spr)"},
        {"Pictures|*.bmp;*.jpg", "Pictures (*.bmp *.jpg)"},
        {"A|*.a|B (*.b)|*.b", "A (*.a);;B (*.b)"},
        {"", ""},
    };
    // Each classic description|pattern pair becomes one Qt entry, with semicolon-joined patterns
    // turned space-separated in parentheses and pairs joined by ;;, while a description that
    // already carries its parenthesised pattern is kept unchanged.
    for (const Case& c : cases) EXPECT_EQ(qtFilterFromClassic(c.classic), c.qt) << c.classic;
}

TEST(FileDialog, FileTitleIsTheLastComponent) {
    EXPECT_EQ(fileTitleOf("/a/b/c.spr"), "c.spr");
    EXPECT_EQ(fileTitleOf("C:\\sprites\\fire.spr"), "fire.spr");
    EXPECT_EQ(fileTitleOf("plain.spr"), "plain.spr");
}

}  // namespace
