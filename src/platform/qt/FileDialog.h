#pragma once
// The common file dialog: a file name, a filter in the classic form
// "Description|pattern[|Description|pattern...]", and an open or a save
// dialog. After a confirmed dialog `FileName` is the full path and
// `FileTitle` the name without its folder; a cancelled dialog leaves both
// empty and answers false.
//
// The dialogs themselves go through a service, so tests script the user's
// answer; the default service shows Qt's file dialog.

#include <QObject>
#include <QString>

#include <deque>
#include <vector>

class QWidget;

namespace vorlet::qt {

struct FileDialogRequest {
    bool save = false;
    QString fileName;   // proposed name
    QString filter;     // classic form
    QWidget* owner = nullptr;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen full path, or an empty string when the user cancelled.
    virtual QString run(const FileDialogRequest& request) = 0;
};

// Answers from a queue (an empty answer, or an empty queue, is a cancel) and
// records every request.
class ScriptedFileDialogs : public FileDialogService {
public:
    QString run(const FileDialogRequest& request) override;
    std::deque<QString> answers;
    std::vector<FileDialogRequest> requests;
};

// Installs a service (nullptr restores Qt's dialogs); returns the previous one.
FileDialogService* setFileDialogService(FileDialogService* service);

// "HL Spr File(*.spr)|*.spr" in the form Qt's dialogs take.
QString qtFilterFromClassic(const QString& classic);
// The last component of a path ('/' or '\' separated).
QString fileTitleOf(const QString& path);

class CommonDialog : public QObject {
    Q_OBJECT
public:
    explicit CommonDialog(QObject* parent = nullptr) : QObject(parent) {}

    QString FileName;
    QString Filter;
    QString FileTitle;

    // True when the user confirmed a file; FileName and FileTitle then hold it.
    bool ShowOpen();
    bool ShowSave();

private:
    bool show(bool save);
};

}  // namespace vorlet::qt
