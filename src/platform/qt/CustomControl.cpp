/*
 * Base widget for hosted controls. It keeps position and size in twips, turns them into pixel
 * geometry, and runs UserControl_Resize after size changes. Named events go first to the handlers
 * connected for them, then to the sink. hostControl sets the order a host needs: identity, ambient
 * font, properties, geometry, then showing.
 */
#include "platform/qt/CustomControl.h"

#include "platform/core/Convert.h"

namespace vorlet::qt {

CustomControl::CustomControl(QWidget* parent) : SkinFace(parent) {
    // A control starts hidden until the host has read its properties and sized it.
    QWidget::setVisible(false);
    // visible_ starts true while the widget is hidden, so the property and the widget differ until
    // setVisible runs.
    visible_ = true;
}

void CustomControl::setIdentity(std::string name, int index) {
    name_ = std::move(name);
    index_ = index;
}

void CustomControl::ReadProperties(const PropertyBag& bag) { readProperties(bag); }
void CustomControl::WriteProperties(PropertyBag& bag) const { writeProperties(bag); }

void CustomControl::PropertyChanged(std::string_view name) { changed_.emplace_back(name); }

void CustomControl::applyGeometry() {
    // Twips are divided into pixels, and width and height are clamped to 0; e.g. at 15 twips a
    // pixel, 1500 twips give 100 pixels.
    setGeometry(CLng(left_ / kTwipsPerPixelF), CLng(top_ / kTwipsPerPixelF),
                std::max(0, CLng(width_ / kTwipsPerPixelF)), std::max(0, CLng(height_ / kTwipsPerPixelF)));
}

void CustomControl::runResize() {
    // A step that keeps resizing itself must not recurse without end.
    if (resizeDepth_ > 8) return;
    ++resizeDepth_;
    UserControl_Resize();
    --resizeDepth_;
}

void CustomControl::Move(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    // Negative sizes become 0. The resize step runs even when the size is unchanged, unlike
    // setWidth and setHeight.
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    applyGeometry();
    runResize();
}

// Position only: no resize step runs.
void CustomControl::Move(float left, float top) {
    left_ = left;
    top_ = top;
    applyGeometry();
}

void CustomControl::setWidth(float twips) {
    if (twips < 0) twips = 0;
    // An unchanged width skips both the geometry and the resize step, so a resize step that sets
    // the same width does not recurse.
    if (twips == width_) return;
    width_ = twips;
    applyGeometry();
    runResize();
}

void CustomControl::setHeight(float twips) {
    if (twips < 0) twips = 0;
    if (twips == height_) return;
    height_ = twips;
    applyGeometry();
    runResize();
}

void CustomControl::setEnabled(bool on) {
    enabled_ = on;
    setInputEnabled(on);
    // Keyboard input too: an inner field must not keep the focus.
    if (!on) {
        for (QWidget* w : findChildren<QWidget*>()) {
            if (w->hasFocus()) w->clearFocus();
        }
    }
}

void CustomControl::setVisible(bool visible) {
    visible_ = visible;
    SkinFace::setVisible(visible);
}

void CustomControl::connect(std::string_view event, EventHandler handler) {
    auto it = handlers_.find(event);
    // Each event keeps a list of handlers, run in the order they were connected.
    if (it == handlers_.end()) it = handlers_.emplace(std::string(event), std::vector<EventHandler>{}).first;
    it->second.push_back(std::move(handler));
}

void CustomControl::RaiseEvent(std::string_view event, EventArgs& args) {
    // Index is always overwritten with this control's index. The sink sees args after every
    // handler has had the chance to change them.
    args.Index = index_;
    if (auto it = handlers_.find(event); it != handlers_.end())
        for (auto& h : it->second) h(args);
    if (sink_) sink_(*this, event, args);
}

void CustomControl::RaiseEvent(std::string_view event) {
    EventArgs args;
    RaiseEvent(event, args);
}

void CustomControl::RaiseMouseEvent(std::string_view event, MouseArgs& m) {
    EventArgs args;
    args.Button = m.Button;
    args.Shift = m.Shift;
    args.X = m.X;
    args.Y = m.Y;
    RaiseEvent(event, args);
    // Copies back, so handlers can change the button, shift state and coordinates the caller sees.
    m.Button = args.Button;
    m.Shift = args.Shift;
    m.X = args.X;
    m.Y = args.Y;
}

void CustomControl::focusInEvent(QFocusEvent* e) {
    SkinFace::focusInEvent(e);
    UserControl_GotFocus();
}

void CustomControl::showEvent(QShowEvent* e) {
    SkinFace::showEvent(e);
    UserControl_Show();
}

CustomControl* hostControl(CustomControl* c, const std::string& name, int index,
                           const PropertyBag& bag, float left, float top, float width, float height,
                           const StdFont& ambient) {
    // Returns null for a null control. Properties are read before Move, and showing comes last, so
    // the control appears only once it is sized.
    if (!c) return nullptr;
    c->setIdentity(name, index);
    c->setAmbientFont(ambient);
    c->ReadProperties(bag);
    c->Move(left, top, width, height);
    c->setVisible(true);
    return c;
}

}  // namespace vorlet::qt
