/*
 * Implements the drive combo box, the folder list and the file list used to pick files, and
 * registers design-row factories that create them. The folder list and the file list each keep a
 * cleaned absolute folder path and rebuild their items from the file system whenever it, or the
 * pattern, changes. Folder items store their full path as item data, which open() reads back. A
 * design row passes through applyDesign for font, colours and Enabled before the factory sets the
 * row's geometry.
 */
#include "platform/qt/FileSystemLists.h"

#include "platform/qt/TextMetrics.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>

namespace vorlet::qt {

namespace {

// Colours and font of a design row, kept when the list is disabled.
void applyListLook(QWidget* w, const ControlRow& row) {
    w->setFont(toQFont(designFont(row)));
    QPalette pal = w->palette();
    if (row.has("BackColor")) {
        const QColor c = designColorToQt(row.value("BackColor").toUInt());
        pal.setColor(QPalette::Base, c);
        pal.setColor(QPalette::Window, c);
        pal.setColor(QPalette::Button, c);
    }
    if (row.has("ForeColor")) {
        const QColor c = designColorToQt(row.value("ForeColor").toUInt());
        pal.setColor(QPalette::Text, c);
        pal.setColor(QPalette::WindowText, c);
        pal.setColor(QPalette::ButtonText, c);
    }
    // Copies each active colour into the disabled group, so the setEnabled call below changes
    // input only, not the look. The copy must come after the BackColor and ForeColor changes for
    // those colours to carry over.
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button, QPalette::Text,
                      QPalette::WindowText, QPalette::ButtonText, QPalette::Highlight,
                      QPalette::HighlightedText})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    w->setPalette(pal);
    w->setEnabled(row.value("Enabled", true).toBool());
}

QString cleanFolder(const QString& path) {
    // Resolves the path against the working directory and drops "." and ".." parts, so the
    // comparison in open() sees equal paths as equal.
    return QDir::cleanPath(QDir(path).absolutePath());
}

}  // namespace

// ---- drives ------------------------------------------------------------------

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    // Native separators let setDrive's findText match driveOf's result, which is converted the
    // same way.
    for (const QFileInfo& root : QDir::drives()) addItem(QDir::toNativeSeparators(root.absoluteFilePath()));
    setDrive(driveOf(QDir::currentPath()));
    connect(this, &QComboBox::activated, this, [this](int) { emit Change(); });
}

QString DriveListBox::Drive() const { return currentText(); }

void DriveListBox::setDrive(const QString& drive) {
    const int i = findText(drive, Qt::MatchFixedString);
    if (i >= 0) setCurrentIndex(i);
}

// Starts from the path's root and replaces it with any listed drive the cleaned path begins with,
// ignoring case. When several drives match, the last one listed wins.
QString DriveListBox::driveOf(const QString& path) {
    QString root = QDir(cleanFolder(path)).rootPath();
    for (const QFileInfo& drive : QDir::drives()) {
        const QString d = drive.absoluteFilePath();
        if (cleanFolder(path).startsWith(d, Qt::CaseInsensitive)) root = d;
    }
    return QDir::toNativeSeparators(root);
}

void DriveListBox::applyDesign(const ControlRow& row) { applyListLook(this, row); }

// ---- folders -----------------------------------------------------------------

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    keepLookWhenDisabled(*this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { open(row(item)); });
    setPath(QDir::currentPath());
}

void DirListBox::setPath(const QString& path) {
    const QFileInfo info(path);
    // Checks before anything changes, so a bad path keeps the old path and items.
    if (path.isEmpty() || !info.isDir()) return;
    m_path = cleanFolder(path);
    Refresh();
}

void DirListBox::Refresh() {
    clear();
    // The chain from the drive down to the current folder, each indented one
    // step more than its parent, then the subfolders one step further.
    QStringList chain;
    // Prepends while climbing with cdUp until the root or a failed cdUp, so the chain runs root
    // first. For /a/b it holds "/", "/a", "/a/b".
    for (QDir d(m_path);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& folder : chain) {
        // A root has no file name, so it shows as its native path; other folders show their last
        // component.
        const QString name = QDir(folder).isRoot() ? QDir::toNativeSeparators(folder)
                                                   : QFileInfo(folder).fileName();
        // Two spaces per level. In the /a/b example "b" is at depth 2 (four spaces), and its
        // subfolders get depth 3 (six spaces).
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + name, this);
        item->setData(Qt::UserRole, folder);
        ++depth;
    }
    m_currentIndex = count() - 1;
    const QStringList subfolders =
        QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + sub, this);
        item->setData(Qt::UserRole, QDir(m_path).filePath(sub));
    }
    setCurrentRow(m_currentIndex);
}

QString DirListBox::entryPath(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

void DirListBox::open(int index) {
    const QString target = entryPath(index);
    // Opening the current folder itself does nothing and raises no Change, and an entry whose
    // folder has vanished is skipped.
    if (target.isEmpty() || cleanFolder(target) == m_path) return;
    if (!QFileInfo(target).isDir()) return;
    setPath(target);
    emit Change();
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    // The event is accepted and not passed on, so Enter does not also reach QListWidget's own
    // handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        open(currentRow());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirListBox::applyDesign(const ControlRow& row) { applyListLook(this, row); }

// ---- files -------------------------------------------------------------------

FileListBox::FileListBox(QWidget* parent) : ListBox(parent) {
    setSortingEnabled(false);
    m_path = cleanFolder(QDir::currentPath());
    Refresh();
}

void FileListBox::setPath(const QString& path) {
    m_path = cleanFolder(path);
    Refresh();
}

void FileListBox::setPattern(const QString& pattern) {
    m_pattern = pattern;
    Refresh();
}

bool FileListBox::matches(const QString& pattern, const QString& fileName) {
    for (const QString& one : pattern.split(';', Qt::SkipEmptyParts)) {
        // "*.*" lists every file, also one without an extension.
        if (one.trimmed() == "*.*" || one.trimmed() == "*") return true;
        // wildcardToRegularExpression anchors the pattern to the whole name, so "*.bmp" matches
        // "X.BMP" but not "X.BMP.bak". An empty pattern string yields no parts and matches
        // nothing.
        const QRegularExpression anchored(
            QRegularExpression::wildcardToRegularExpression(one.trimmed()),
            QRegularExpression::CaseInsensitiveOption);
        if (anchored.match(fileName).hasMatch()) return true;
    }
    return false;
}

void FileListBox::Refresh() {
    Clear();
    const QFileInfoList files =
        QDir(m_path).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files)
        if (matches(m_pattern, f.fileName())) AddItem(f.fileName());
}

void FileListBox::applyDesign(const ControlRow& row) {
    ListBox::applyDesign(row);
    // Only a row with a Pattern re-reads the folder; otherwise the list keeps what the constructor
    // read with "*.*".
    if (row.has("Pattern")) setPattern(row.value("Pattern").toString());
}

// ---- design rows -------------------------------------------------------------

void registerFileSystemLists() {
    // The static initialiser runs the three registrations once, and later calls find done already
    // set.
    static const bool done = [] {
        registerControlClass("DriveListBox", [](QWidget* container, const ControlRow& row) -> QObject* {
            auto* list = new DriveListBox(container);
            list->applyDesign(row);
            list->setGeometry(row.left, row.top, row.width, row.height);
            return list;
        });
        registerControlClass("DirListBox", [](QWidget* container, const ControlRow& row) -> QObject* {
            auto* list = new DirListBox(container);
            list->applyDesign(row);
            list->setGeometry(row.left, row.top, row.width, row.height);
            return list;
        });
        registerControlClass("FileListBox", [](QWidget* container, const ControlRow& row) -> QObject* {
            auto* list = new FileListBox(container);
            list->applyDesign(row);
            list->setGeometry(row.left, row.top, row.width, row.height);
            return list;
        });
        return true;
    }();
    (void)done;
}

}  // namespace vorlet::qt
