#pragma once
// Window designs as tables in code.
//
// A design is a list of rows, one per control, in creation order: the
// control's class, its name, its index in a control array (-1 when it is not
// in one), the control it lies on ("" for the window itself), its position
// and size in pixels of that container, and the property entries that differ
// from the class's defaults. Loading a window walks the rows in order; for
// each it creates the control and hands it its entries (the class factory),
// then places and sizes it (the class factory as well, since skinned controls
// keep their extent in twips and run their own resize step), then the window
// shows it (unless its "Visible" entry is false). A container must come
// before the controls that lie on it.
//
// Property keys are matched without regard to case, as stored designs spell
// them freely.

#include "platform/qt/StdFont.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <functional>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace vorlet::qt {

struct DesignProperty {
    std::string key;
    QVariant value;
};

struct ControlRow {
    std::string className;
    std::string name;
    int index = -1;
    std::string container;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<DesignProperty> properties;

    // The entry for `key` (any case), or `fallback` when the row has none.
    QVariant value(const char* key, const QVariant& fallback = {}) const;
    bool has(const char* key) const;
};

using WindowDesign = std::vector<ControlRow>;

// Creates the control of a row inside `container`, applies the row's
// property entries, then places and sizes it; the window shows it afterwards.
// Controls that are not widgets (timers, the file dialog) take `container` as
// their QObject parent.
using ControlFactory = std::function<QObject*(QWidget* container, const ControlRow& row)>;

// Class names are case-insensitive. Registering a name again replaces it.
void registerControlClass(const std::string& className, ControlFactory factory);
// Tried for every class no factory is registered for (the skinned controls,
// which live in a layer above this one); it answers nullptr for a class it
// does not know either.
void setFallbackControlFactory(ControlFactory factory);
// nullptr when the class is unknown.
QObject* createControl(QWidget* container, const ControlRow& row);

// The standard controls of the platform layer: "PictureBox", "ListBox",
// "Label", "Timer", "CommonDialog". Safe to call more than once.
void registerStandardControls();

// The font of a row's "FontName", "FontSize" (points), "FontBold",
// "FontItalic" and "FontUnderline" entries; the rest from Tahoma 8.25.
StdFont designFont(const ControlRow& row);

// A design colour (0x00BBGGRR) as a Qt colour; the standard controls take
// plain colours only.
QColor designColorToQt(quint32 bgr);

}  // namespace vorlet::qt
