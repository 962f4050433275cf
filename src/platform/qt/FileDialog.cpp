/*
 * Runs open and save file dialogs through a replaceable service. CommonDialog::show builds a
 * request from FileName and Filter, passes it to service(), and copies the answer back into
 * FileName and FileTitle. service() falls back to a function-local Qt implementation while no
 * service is installed, and setFileDialogService returns the previous pointer so a test can put it
 * back.
 */
#include "platform/qt/FileDialog.h"

#include "platform/qt/Window.h"

#include <QFileDialog>
#include <QStringList>

#include <algorithm>

namespace vorlet::qt {

namespace {

class QtFileDialogs : public FileDialogService {
public:
    QString run(const FileDialogRequest& request) override {
        // A Qt child of the window that asked, so the window system keeps it
        // above that window.
        QFileDialog dialog(request.owner ? request.owner : Window::front());
        dialog.setWindowTitle(request.save ? "Save As" : "Open");
        dialog.setNameFilter(qtFilterFromClassic(request.filter));
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // A name typed without an extension gets the filter's one.
        const QStringList parts = request.filter.split('|');
        // Only a save with one plain pattern gets a suffix: for "Sprites|*.spr", parts[1] is
        // "*.spr" and mid(2) gives "spr". A pattern like "*.a;*.b", or one not starting with "*.",
        // sets no suffix.
        if (request.save && parts.size() >= 2 && parts[1].startsWith("*.") &&
            !parts[1].contains(';'))
            dialog.setDefaultSuffix(parts[1].mid(2));
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        // A rejected dialog answers an empty string, which CommonDialog::show treats as a cancel.
        if (dialog.exec() != QDialog::Accepted) return {};
        const QStringList chosen = dialog.selectedFiles();
        return chosen.isEmpty() ? QString() : chosen.front();
    }
};

QtFileDialogs& qtDialogs() {
    static QtFileDialogs dialogs;
    return dialogs;
}

// Nothing here deletes the installed service, so it must outlive its installation; nullptr selects
// the Qt dialogs.
FileDialogService* current = nullptr;

FileDialogService& service() { return current ? *current : qtDialogs(); }

}  // namespace

QString ScriptedFileDialogs::run(const FileDialogRequest& request) {
    requests.push_back(request);
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

FileDialogService* setFileDialogService(FileDialogService* s) {
    FileDialogService* previous = current;
    current = s;
    return previous;
}

QString qtFilterFromClassic(const QString& classic) {
    const QStringList parts = classic.split('|');
    QStringList filters;
    // Walks description and pattern pairs, and a trailing description without a pattern is
    // dropped. For example, "Pics|*.bmp;*.gif" becomes "Pics (*.bmp *.gif)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // Qt reads the patterns from the last parentheses; a description that
        // already ends with them is taken as it is.
        if (description.endsWith('(' + patterns + ')'))
            filters << description;
        else
            filters << description + " (" + patterns + ")";
    }
    return filters.join(";;");
}

QString fileTitleOf(const QString& path) {
    // Takes whichever separator comes last. With neither present, the cut is -1 and mid(0) returns
    // the whole path.
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(cut + 1);
}

bool CommonDialog::ShowOpen() { return show(false); }
bool CommonDialog::ShowSave() { return show(true); }

bool CommonDialog::show(bool save) {
    FileDialogRequest request;
    request.save = save;
    request.fileName = FileName;
    request.filter = Filter;
    if (auto* w = qobject_cast<QWidget*>(parent())) request.owner = w->window();
    const QString chosen = service().run(request);
    // A cancel clears FileName as well, so the proposed name is not kept.
    FileName = chosen;
    FileTitle = chosen.isEmpty() ? QString() : fileTitleOf(chosen);
    return !chosen.isEmpty();
}

}  // namespace vorlet::qt
