/*
 * Tests the folder, file and drive list controls against a temporary directory. FileListBox
 * filters file names by a case-insensitive pattern and rereads when the path or pattern changes,
 * DirListBox shows the folder chain plus subfolders and moves when an entry is activated, and
 * DriveListBox lists the roots. The last test builds each control from a design row through the
 * shared control factory.
 */
#include "platform/qt/FileSystemLists.h"

#include "platform/qt/WindowDesign.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>

using namespace vorlet;
using namespace vorlet::qt;

namespace {

// Collects the text of every row in display order, so a whole list can be compared in one
// assertion.
QStringList items(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
}

}  // namespace

TEST(FileListBox, PatternsMatchWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.bmp", "a.bmp", true},     {"*.bmp", "A.BMP", true},  {"*.bmp", "a.bmpx", false},
        {"*.bmp", "bmp", false},      {"*.jpg", "x.JpG", true},  {"*.*", "noext", true},
        {"*.tga;*.pcx", "a.pcx", true}, {"*.tga;*.pcx", "a.bmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileListBox::matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileListBox, ListsOnlyMatchingFilesSortedAndRereadsOnChange) {
    test::TempDir dir;
    for (const char* name : {"b.bmp", "A.BMP", "c.pcx", "d.bmp.txt"})
        ASSERT_TRUE(test::writeFile(dir.file(name), Bytes{1}));
    std::filesystem::create_directory(dir.file("sub.bmp"));  // a folder is never listed

    FileListBox files;
    files.setPath(QString::fromStdString(dir.path()));
    files.setPattern("*.bmp");
    // Only names ending in .bmp qualify, in either case, so d.bmp.txt and c.pcx are left out, and
    // the folder sub.bmp is left out as well.
    EXPECT_EQ(items(files), (QStringList{"A.BMP", "b.bmp"}));
    EXPECT_EQ(files.selectionMode(), QAbstractItemView::ExtendedSelection);

    files.setSelected(1, true);
    files.setPattern("*.pcx");
    EXPECT_EQ(items(files), QStringList{"c.pcx"});
    // Changing the pattern rereads the list, and the selection made on the old rows does not
    // survive it.
    EXPECT_EQ(files.SelCount(), 0);

    // A folder that disappeared lists nothing rather than failing.
    files.setPath(QString::fromStdString(dir.file("gone")));
    EXPECT_EQ(files.ListCount(), 0);
}

TEST(DirListBox, ShowsTheChainAndSubfoldersAndOpensEntries) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("one/deeper"));
    std::filesystem::create_directory(dir.file("two"));
    ASSERT_TRUE(test::writeFile(dir.file("file.bmp"), Bytes{1}));

    DirListBox dirs;
    int changes = 0;
    QObject::connect(&dirs, &DirListBox::Change, [&] { ++changes; });
    // The base is canonicalised so that it compares equal to the resolved path the control
    // reports.
    const QString base = QDir(QString::fromStdString(dir.path())).canonicalPath();
    dirs.setPath(base);
    EXPECT_EQ(dirs.Path(), base);
    // The current folder comes after its ancestors, with the root at index 0, so its index depends
    // on how deep the temporary directory is; every later check counts from it.
    const int current = dirs.currentFolderIndex();
    EXPECT_EQ(dirs.entryPath(current), base);
    EXPECT_EQ(dirs.entryPath(0), QDir::rootPath());
    // Subfolders only, after the current folder.
    ASSERT_EQ(dirs.count(), current + 3);
    EXPECT_EQ(dirs.item(current + 1)->text().trimmed(), "one");
    EXPECT_EQ(dirs.item(current + 2)->text().trimmed(), "two");
    EXPECT_EQ(changes, 0);  // set from code

    // Opening a subfolder moves into it and tells the window.
    emit dirs.itemActivated(dirs.item(current + 1));
    EXPECT_EQ(dirs.Path(), base + "/one");
    // Activation raises Change once per move, while the earlier setPath from code raised none.
    EXPECT_EQ(changes, 1);
    // Opening the parent in the chain moves back up.
    emit dirs.itemActivated(dirs.item(current));
    EXPECT_EQ(dirs.Path(), base);
    EXPECT_EQ(changes, 2);

    // A folder that does not exist is refused.
    dirs.setPath(base + "/missing");
    EXPECT_EQ(dirs.Path(), base);
}

// The list starts on the drive that holds the process's current directory, and an unknown drive
// name leaves that choice as it was.
TEST(DriveListBox, ListsTheRootsAndStartsOnTheCurrentOne) {
    DriveListBox drives;
    ASSERT_GE(drives.count(), 1);
    EXPECT_EQ(drives.Drive(), DriveListBox::driveOf(QDir::currentPath()));
    drives.setDrive("no such drive");
    EXPECT_EQ(drives.Drive(), DriveListBox::driveOf(QDir::currentPath()));
}

// The standard controls are registered first so that createControl can resolve the FileListBox,
// DirListBox and DriveListBox row types. The row's four numbers become the widget geometry, and
// its named properties are applied to the new control.
TEST(FileSystemLists, DesignRowsMakeThem) {
    registerStandardControls();
    QWidget host;
    ControlRow fileRow{"FileListBox", "File1", -1, "", 1, 2, 100, 80,
                       {{"Pattern", "*.tga"}, {"BackColor", 0x37463Eu}}};
    auto* files = qobject_cast<FileListBox*>(createControl(&host, fileRow));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->Pattern(), "*.tga");
    EXPECT_EQ(files->geometry(), QRect(1, 2, 100, 80));
    EXPECT_NE(qobject_cast<DirListBox*>(createControl(&host, {"DirListBox", "Dir1", -1, "", 0, 0, 10, 10, {}})),
              nullptr);
    EXPECT_NE(qobject_cast<DriveListBox*>(
                  createControl(&host, {"DriveListBox", "Drive1", -1, "", 0, 0, 10, 10, {}})),
              nullptr);
}
