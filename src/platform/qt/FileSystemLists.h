#pragma once
// The standard drive, folder and file lists of a file-picking window.
//
// - `DriveListBox`: a drop-down of the drives (the file system roots).
//   Choosing one raises `Change`; the folder list is then pointed at it.
// - `DirListBox`: the current folder's chain of parent folders, from its
//   drive down to itself, followed by its subfolders. Opening an entry (a
//   double click, or Enter) makes it the current folder and raises `Change`.
// - `FileListBox`: the files of one folder that match a pattern, sorted by
//   name, with the several selection of `ListBox`. Setting `Path` or
//   `Pattern` re-reads the folder. Patterns are matched without regard to
//   case, as "*.bmp" must list "X.BMP" too; ";" separates several patterns.
//
// Setting a property from code raises nothing: the window that sets it calls
// its own handler when it wants one.

#include "platform/qt/ListBox.h"

#include <QComboBox>
#include <QListWidget>
#include <QString>

namespace vorlet::qt {

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    QString Drive() const;
    // A drive that is not listed is ignored.
    void setDrive(const QString& drive);

    // The drive a path lies on ("/" on systems with one root).
    static QString driveOf(const QString& path);

    void applyDesign(const ControlRow& row);

signals:
    void Change();
};

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString Path() const { return m_path; }
    // A folder that does not exist is ignored (the list keeps its path).
    void setPath(const QString& path);
    // Re-reads the subfolders of the current path.
    void Refresh();

    // The folder an entry stands for; empty outside the list.
    QString entryPath(int index) const;
    // Position of the current folder in the list.
    int currentFolderIndex() const { return m_currentIndex; }

    void applyDesign(const ControlRow& row);

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open(int index);

    QString m_path;
    int m_currentIndex = -1;
};

class FileListBox : public ListBox {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString Path() const { return m_path; }
    void setPath(const QString& path);
    QString Pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    // Re-reads the folder; the selection and current position are cleared.
    void Refresh();

    // The pattern's case-insensitive match of a bare file name.
    static bool matches(const QString& pattern, const QString& fileName);

    void applyDesign(const ControlRow& row);

private:
    QString m_path;
    QString m_pattern = "*.*";
};

// Makes "DriveListBox", "DirListBox" and "FileListBox" available to window
// designs. Safe to call more than once.
void registerFileSystemLists();

}  // namespace vorlet::qt
