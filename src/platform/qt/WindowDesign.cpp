/*
 * Keeps a table from lowercased control class names to factories, plus one fallback factory, and
 * builds a design row's control through them. Names with no table entry go to the fallback, or
 * yield nullptr when none is set. Also reads a row's font entries into a StdFont and turns design
 * colours into QColor.
 */
#include "platform/qt/WindowDesign.h"

#include "platform/qt/FileDialog.h"
#include "platform/qt/FileSystemLists.h"
#include "platform/qt/GlyphLabel.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Timer.h"
#include "platform/qt/Window.h"

#include <QWidget>

#include <map>

namespace vorlet::qt {

namespace {

bool sameKey(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
}

std::map<QString, ControlFactory>& factories() {
    static std::map<QString, ControlFactory> table;
    return table;
}

ControlFactory& fallback() {
    static ControlFactory factory;
    return factory;
}

}  // namespace

QVariant ControlRow::value(const char* key, const QVariant& fallback) const {
    // When a row holds the same key more than once, in any case, the first entry wins.
    for (const DesignProperty& p : properties)
        if (sameKey(p.key, key)) return p.value;
    return fallback;
}

bool ControlRow::has(const char* key) const {
    for (const DesignProperty& p : properties)
        if (sameKey(p.key, key)) return true;
    return false;
}

void registerControlClass(const std::string& className, ControlFactory factory) {
    factories()[QString::fromStdString(className).toLower()] = std::move(factory);
}

QObject* createControl(QWidget* container, const ControlRow& row) {
    // Runs before the lookup so the standard classes are in the table when the first row is built.
    registerStandardControls();
    auto it = factories().find(QString::fromStdString(row.className).toLower());
    if (it != factories().end()) return it->second(container, row);
    return fallback() ? fallback()(container, row) : nullptr;
}

void setFallbackControlFactory(ControlFactory factory) { fallback() = std::move(factory); }

void registerStandardControls() {
    // The static initialiser registers the standard factories once. A factory registered under one
    // of these names before that first call is overwritten then; one registered afterwards
    // replaces the standard one.
    static const bool done = [] {
        registerControlClass("ListBox", [](QWidget* container, const ControlRow& row) -> QObject* {
            auto* list = new ListBox(container);
            list->applyDesign(row);
            list->setGeometry(row.left, row.top, row.width, row.height);
            return list;
        });
        registerControlClass("PictureBox", [](QWidget* container, const ControlRow& row) -> QObject* {
            // The picture's outer size is measured in the units of its window.
            auto* window = qobject_cast<Window*>(container->window());
            auto* picture = new PictureBox(container, window);
            picture->applyDesign(row);
            return picture;
        });
        registerControlClass("Label", [](QWidget* container, const ControlRow& row) -> QObject* {
            auto* label = new GlyphLabel(container);
            label->applyDesign(row);
            label->setGeometry(row.left, row.top, row.width, row.height);
            return label;
        });
        registerControlClass("Timer", [](QWidget* container, const ControlRow& row) -> QObject* {
            auto* timer = new Timer(container);
            // A design with no Interval entry gives 0, so the timer stays silent even when
            // Enabled.
            timer->setInterval(row.value("Interval", 0).toInt());
            timer->setEnabled(row.value("Enabled", true).toBool());
            return timer;
        });
        registerControlClass("CommonDialog", [](QWidget* container, const ControlRow& row) -> QObject* {
            auto* dialog = new CommonDialog(container);
            // A missing entry is an empty QVariant, which converts to an empty string.
            dialog->Filter = row.value("Filter").toString();
            dialog->FileName = row.value("FileName").toString();
            return dialog;
        });
        return true;
    }();
    (void)done;
    registerFileSystemLists();
}

StdFont designFont(const ControlRow& row) {
    StdFont f;
    f.Name = row.value("FontName", QString::fromStdString(f.Name)).toString().toStdString();
    // A FontSize that does not convert gives 0, which fontEmPixels turns into a one-pixel em.
    // Strikethrough is never read, so it stays false.
    f.Size = row.value("FontSize", f.Size).toFloat();
    f.Bold = row.value("FontBold", f.Bold).toBool();
    f.Italic = row.value("FontItalic", f.Italic).toBool();
    f.Underline = row.value("FontUnderline", f.Underline).toBool();
    return f;
}

QColor designColorToQt(quint32 bgr) {
    // The low byte is red: 0x00FF8000 gives red 0, green 0x80, blue 0xFF, and the top byte is
    // ignored.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

}  // namespace vorlet::qt
