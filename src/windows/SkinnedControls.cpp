/*
 * Hosts the skinned controls for window designs. registerSkinnedControls installs hostSkinned as
 * the fallback factory, so a design row reaches controls::createControl there. The row's
 * properties are converted to property values and stored in a bag, and its pixel geometry is
 * scaled to twips before qt::hostControl places the control. fillBackground and withLargeCaption
 * are helpers the designs call on their own.
 */
#include "windows/SkinnedControls.h"

#include "controls/ControlFactory.h"
#include "platform/core/Convert.h"
#include "platform/qt/CustomControl.h"
#include "platform/qt/PropertyBag.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowDesign.h"

#include <QPalette>

namespace vorlet::windows {

namespace {

// Float and Double become single precision through CSng. Any type not listed, such as a string
// caption, becomes its string form.
qt::PropertyValue toPropertyValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
        return static_cast<std::int32_t>(v.toInt());
    case QMetaType::UInt:
        return static_cast<std::uint32_t>(v.toUInt());
    case QMetaType::Float:
    case QMetaType::Double:
        return CSng(v.toDouble());
    default:
        return v.toString().toStdString();
    }
}

QObject* hostSkinned(QWidget* container, const qt::ControlRow& row) {
    qt::CustomControl* control = controls::createControl(row.className, container);
    // An unknown class name gives null, and hostSkinned returns null as well.
    if (!control) return nullptr;
    qt::PropertyBag bag;
    for (const qt::DesignProperty& p : row.properties) {
        // Visibility belongs to the host, not to the control's stored properties.
        if (QString::fromStdString(p.key).compare("Visible", Qt::CaseInsensitive) == 0) continue;
        bag.set(p.key, toPropertyValue(p.value));
    }
    // At 15 twips per pixel, a row at left 8 becomes 120 twips.
    constexpr float twips = qt::kTwipsPerPixel;
    return qt::hostControl(control, row.name, row.index, bag, row.left * twips, row.top * twips,
                           row.width * twips, row.height * twips);
}

}  // namespace

void registerSkinnedControls() { qt::setFallbackControlFactory(hostSkinned); }

void fillBackground(QWidget& window, std::uint32_t designColor) {
    QPalette pal = window.palette();
    const QColor face = qt::designColorToQt(designColor);
    // All three groups, so the window keeps its colour when it is inactive or disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Window, face);
    window.setPalette(pal);
    // Without this the Window role of the palette is not painted behind the children.
    window.setAutoFillBackground(true);
}

qt::ControlRow withLargeCaption(qt::ControlRow row) {
    row.properties.push_back({"FontName", "Tahoma"});
    row.properties.push_back({"FontSize", 9.75});
    return row;
}

}  // namespace vorlet::windows
