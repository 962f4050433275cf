#pragma once
// The host side of a skinned control: what a window does with one.
//
// A control is its face (a SkinFace) plus what the host keeps for it: its
// name and array index in the window, its extent in twips, its own Enabled and
// Visible flags, its property store and its events. The host runs
// create -> read properties -> resize -> paint (placeControl below); the
// resize step runs on every sizing, also when the size did not change. A
// control that sets its own width or height inside its resize step gets the
// step again, as the classic host does; a second run changes nothing.
//
// Enabled and Visible are the control's own flags. A window may read them on
// a control of a disabled or hidden window and gets what was set, never Qt's
// inherited state. Disabling blocks the control's input and greys nothing.
//
// Events go to the window with the control's array index (-1 when the control
// is not part of an array); the arguments travel by reference, so what a
// handler writes into them is what the control goes on with.

#include "platform/qt/PropertyBag.h"
#include "platform/qt/SkinFace.h"
#include "platform/qt/StdFont.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorlet::qt {

inline constexpr float kTwipsPerPixelF = 15.0f;

// Arguments of every control event; each event uses the fields it declares.
struct EventArgs {
    int Index = -1;           // member of a control array, else -1
    std::int16_t Button = 0;  // mouse events
    std::int16_t Shift = 0;   // mouse and key events
    float X = 0;
    float Y = 0;
    std::int16_t KeyCode = 0;   // KeyDown, KeyUp
    std::int16_t KeyAscii = 0;  // KeyPress
};

class CustomControl;
using EventHandler = std::function<void(EventArgs&)>;
using EventSink = std::function<void(CustomControl&, std::string_view event, EventArgs&)>;

class CustomControl : public SkinFace {
public:
    explicit CustomControl(QWidget* parent = nullptr);

    // ---- identity in the window
    const std::string& Name() const { return name_; }
    int Index() const { return index_; }
    void setIdentity(std::string name, int index = -1);

    // ---- the font the host offers as default
    const StdFont& AmbientFont() const { return ambient_; }
    void setAmbientFont(const StdFont& f) { ambient_ = f; }

    // ---- persistence
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;
    // The mark that a property changed (the window description is to be saved again).
    void PropertyChanged(std::string_view name);
    const std::vector<std::string>& changedProperties() const { return changed_; }
    void clearChangedProperties() { changed_.clear(); }

    // ---- placement, in twips of the container
    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    // The host sizes the control: the resize step runs even when nothing changed.
    void Move(float left, float top, float width, float height);
    void Move(float left, float top);
    // Sizing from inside the control: the resize step runs again only on a change.
    void setWidth(float twips);
    void setHeight(float twips);
    // The face's size in pixels, unrounded (twips / twips per pixel).
    float widthPixels() const { return width_ / kTwipsPerPixelF; }
    float heightPixels() const { return height_ / kTwipsPerPixelF; }
    // The face's inner size in whole pixels.
    int ScaleWidth() const { return width(); }
    int ScaleHeight() const { return height(); }

    // ---- own state
    bool Enabled() const { return enabled_; }
    // Hides QWidget::setEnabled on purpose: the control keeps its own flag and
    // only stops taking input; call it through the control's type.
    void setEnabled(bool on);
    bool Visible() const { return visible_; }
    void setVisible(bool visible) override;

    // ---- events
    void connect(std::string_view event, EventHandler handler);
    void setEventSink(EventSink sink) { sink_ = std::move(sink); }
    void RaiseEvent(std::string_view event, EventArgs& args);
    void RaiseEvent(std::string_view event);
    void RaiseMouseEvent(std::string_view event, MouseArgs& args);

protected:
    virtual void readProperties(const PropertyBag&) {}
    virtual void writeProperties(PropertyBag&) const {}
    virtual void UserControl_Resize() {}
    virtual void UserControl_Paint() {}
    virtual void UserControl_GotFocus() {}
    // The argument-less notification only custom controls get: the control is shown.
    virtual void UserControl_Show() {}

    void beforePaint() override { UserControl_Paint(); }
    void focusInEvent(QFocusEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void applyGeometry();
    void runResize();

    std::string name_;
    int index_ = -1;
    StdFont ambient_;
    std::vector<std::string> changed_;
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    int resizeDepth_ = 0;
    std::map<std::string, std::vector<EventHandler>, std::less<>> handlers_;
    EventSink sink_;
};

// Places a control as the host does: identity and ambient font, read its
// stored properties, size it (the resize step runs), then show it, which
// paints it. Sizes in twips of the container. Answers the control.
CustomControl* hostControl(CustomControl* control, const std::string& name, int index,
                           const PropertyBag& bag, float left, float top, float width, float height,
                           const StdFont& ambient = StdFont{});

// Creates a control of type T on `container` and hosts it.
template <class T>
T* placeControl(QWidget* container, const std::string& name, int index, const PropertyBag& bag,
                float left, float top, float width, float height,
                const StdFont& ambient = StdFont{}) {
    auto* c = new T(container);
    hostControl(c, name, index, bag, left, top, width, height, ambient);
    return c;
}

}  // namespace vorlet::qt
