/*
 * A widget that shows a surface's image with named pieces (lines and text labels) drawn over it,
 * and sends mouse input to the label under the pointer. A change to a piece queues its face in a
 * shared list and posts a settle event. Either that event or a yield through `commitPieceChanges`
 * compares the pieces' looks with those last requested and repaints only if they differ. The image
 * is resized to match the widget before each access, and piece coordinates are read as twips (15
 * to a pixel) when the face is set to do so. A press captures its target label until every button
 * is released.
 */
#include "platform/qt/SkinFace.h"

#include "platform/core/Convert.h"
#include "platform/qt/SameLook.h"
#include "platform/qt/SkinColor.h"
#include "platform/qt/TextMetrics.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorlet::qt {

namespace {

// `fitToText` multiplies by this and `toPixels` divides by it.
constexpr float kTwipsPerPixelF = 15.0f;

int px(float v) { return CLng(static_cast<double>(v)); }

std::int16_t buttonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return kLeftButton;
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return 0;
    }
}

// Unlike `buttonCode`, this combines every button held, as a move reports them.
std::int16_t buttonsCode(Qt::MouseButtons b) {
    std::int16_t out = 0;
    if (b & Qt::LeftButton) out |= kLeftButton;
    if (b & Qt::RightButton) out |= kRightButton;
    if (b & Qt::MiddleButton) out |= kMiddleButton;
    return out;
}

}  // namespace

std::int16_t shiftState(Qt::KeyboardModifiers mods) {
    std::int16_t out = 0;
    if (mods & Qt::ShiftModifier) out |= kShiftMask;
    if (mods & Qt::ControlModifier) out |= kCtrlMask;
    if (mods & Qt::AltModifier) out |= kAltMask;
    return out;
}

// ---- pieces -----------------------------------------------------------------

void SkinPiece::changed() { face_->pieceChanged(); }

namespace {

// Faces whose pieces changed since they were last settled.
std::vector<SkinFace*>& facesToSettle() {
    // Shared by all faces; the `commitPending_` flag keeps each face in it at most once.
    static std::vector<SkinFace*> faces;
    return faces;
}

const QEvent::Type kSettlePieces = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

// Setting the same visibility marks nothing changed.
void SkinPiece::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    changed();
}

void SkinLine::setX1(float v) { assign(x1_, v); }
void SkinLine::setY1(float v) { assign(y1_, v); }
void SkinLine::setX2(float v) { assign(x2_, v); }
void SkinLine::setY2(float v) { assign(y2_, v); }
void SkinLine::setBorderColor(std::uint32_t c) { assign(color_, c); }
// All four coordinates change before a single `changed()`, so a settle cannot catch a half-moved
// line.
void SkinLine::setPoints(float x1, float y1, float x2, float y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    changed();
}

void SkinLabel::setLeft(float v) { assign(left_, v); }
void SkinLabel::setTop(float v) { assign(top_, v); }
void SkinLabel::setWidth(float v) { assign(width_, v); }
void SkinLabel::setHeight(float v) { assign(height_, v); }
void SkinLabel::move(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    changed();
}
void SkinLabel::setForeColor(std::uint32_t c) { assign(color_, c); }
void SkinLabel::setAlignment(TextAlign a) { assign(align_, a); }

// The label is resized to fit first, so the look that is compared includes its new size.
void SkinLabel::setCaption(const std::string& text) {
    caption_ = text;
    fitToText();
    changed();
}

void SkinLabel::setFont(const StdFont& f) {
    font_ = f;
    fitToText();
    changed();
}

void SkinLabel::setAutoSize(bool on) {
    autoSize_ = on;
    fitToText();
    changed();
}

// Only the size changes, not the position; text 40 pixels wide in a twips face gives a width of
// 600.
void SkinLabel::fitToText() {
    if (!autoSize_) return;
    // Sizes in the face's scale.
    const float unit = face_->scaleInTwips() ? kTwipsPerPixelF : 1.0f;
    width_ = static_cast<float>(textWidth(font_, caption_)) * unit;
    height_ = static_cast<float>(textHeight(font_)) * unit;
}

// ---- face -------------------------------------------------------------------

SkinFace::SkinFace(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The surface starts at 0 x 0 and `syncImageSize` gives it the widget's size.
    surface_ = std::make_unique<Surface>(0, 0);
    surface_->setBackColor(backColor_);
    surface_->setRefreshListener([this] { update(); });
}

SkinFace::~SkinFace() {
    // Without this, `commitPieceChanges` would call into a face that has been destroyed.
    if (commitPending_) std::erase(facesToSettle(), this);
}

void SkinFace::pieceChanged() {
    // Only the first change since the last settle queues the face and posts the event; later
    // changes merge into the same settle.
    if (commitPending_) return;
    commitPending_ = true;
    facesToSettle().push_back(this);
    // Settled from the event loop unless a yield settles it first.
    QCoreApplication::postEvent(this, new QEvent(kSettlePieces));
}

void SkinFace::commitPieceChanges() {
    std::vector<SkinFace*> faces;
    // The shared list is emptied before any commit, so a face that changes again during a commit
    // is queued in the fresh list.
    faces.swap(facesToSettle());
    for (SkinFace* face : faces) face->commitPieces();
}

void SkinFace::commitPieces() {
    // A posted settle that arrives after a yield has already settled the face does nothing.
    if (!commitPending_) return;
    commitPending_ = false;
    std::erase(facesToSettle(), this);
    std::vector<PieceLook> looks = pieceLooks();
    // No repaint when the screen already shows these looks, for example when a piece was moved and
    // moved back before settling.
    if (requestedShown_ && looks == requested_) return;
    update();
    requested_ = std::move(looks);
    requestedShown_ = true;
}

bool SkinFace::event(QEvent* e) {
    if (e->type() == kSettlePieces) {
        commitPieces();
        return true;
    }
    return QWidget::event(e);
}

// Each piece is flattened into comparable values: the endpoints of a line, or the box, text and
// font of a label.
std::vector<SkinFace::PieceLook> SkinFace::pieceLooks() const {
    std::vector<PieceLook> looks;
    looks.reserve(pieces_.size());
    for (const auto& piece : pieces_) {
        PieceLook l;
        l.visible = piece->Visible();
        if (auto* line = dynamic_cast<const SkinLine*>(piece.get())) {
            l.line = true;
            l.a = line->X1();
            l.b = line->Y1();
            l.c = line->X2();
            l.d = line->Y2();
            l.color = line->BorderColor();
        } else if (auto* label = dynamic_cast<const SkinLabel*>(piece.get())) {
            l.a = label->Left();
            l.b = label->Top();
            l.c = label->Width();
            l.d = label->Height();
            l.color = label->ForeColor();
            l.caption = label->Caption();
            l.font = label->Font();
            l.align = label->Alignment();
        }
        looks.push_back(std::move(l));
    }
    return looks;
}

SkinLabel* SkinFace::addLabel(const std::string& name) {
    pieces_.push_back(std::make_unique<SkinLabel>(this, name));
    update();
    // The piece is owned through a `unique_ptr`, so the returned pointer stays valid when later
    // pieces are added.
    return static_cast<SkinLabel*>(pieces_.back().get());
}

SkinLine* SkinFace::addLine(const std::string& name) {
    pieces_.push_back(std::make_unique<SkinLine>(this, name));
    update();
    return static_cast<SkinLine*>(pieces_.back().get());
}

// Searches in order and returns the first match, so with duplicate names the earliest piece wins;
// null if none matches.
SkinPiece* SkinFace::piece(const std::string& name) const {
    for (const auto& p : pieces_)
        if (p->name() == name) return p.get();
    return nullptr;
}

void SkinFace::setBackColor(std::uint32_t color) {
    backColor_ = color;
    syncImageSize();
    surface_->setBackColor(color);
    update();
}

void SkinFace::Cls() {
    syncImageSize();
    surface_->Cls();
    update();
}

// `syncImageSize` is const yet resizes the surface, which it can do because the surface is reached
// through a pointer.
Surface& SkinFace::image() const {
    syncImageSize();
    return *surface_;
}

void SkinFace::Box(int x1, int y1, int x2, int y2, std::uint32_t color) {
    syncImageSize();
    surface_->Box(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                  static_cast<float>(y2), color);
    update();
}

void SkinFace::setPixel(int x, int y, std::uint32_t color) {
    syncImageSize();
    surface_->PSet(static_cast<float>(x), static_cast<float>(y), color);
    update();
}

std::uint32_t SkinFace::pixel(int x, int y) const {
    syncImageSize();
    return static_cast<std::uint32_t>(surface_->Point(static_cast<float>(x), static_cast<float>(y)));
}

// The text is ignored: the height depends only on the font.
int SkinFace::TextHeight(const std::string&) const { return textHeight(font_); }
int SkinFace::TextWidth(const std::string& text) const { return textWidth(font_, text); }

void SkinFace::setScaleInTwips(bool on) {
    twips_ = on;
    update();
}

// 150 twips give 10 pixels.
float SkinFace::toPixels(float v) const { return twips_ ? v / kTwipsPerPixelF : v; }

void SkinFace::setInputEnabled(bool on) {
    inputEnabled_ = on;
    // Mouse input passes to whatever lies beneath; nothing is greyed.
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    // Disabling input also ends any capture, so the next press after re-enabling picks its target
    // afresh.
    if (!on) {
        captured_ = false;
        captureTarget_ = nullptr;
    }
}

void SkinFace::setPixelSize(int w, int h) { resize(w < 0 ? 0 : w, h < 0 ? 0 : h); }

void SkinFace::resizeEvent(QResizeEvent*) { syncImageSize(); }

void SkinFace::changeEvent(QEvent* event) {
    // A face shows its own image, which a window's being disabled (as every
    // dialog's opener is) leaves as it is: no need to repaint the whole window.
    if (unseenEnabledChange(*event, *this, Colours::Own)) return;
    QWidget::changeEvent(event);
}

void SkinFace::syncImageSize() const {
    // The widget's size is known at once, its resize event only when shown; the
    // image follows the size, keeping its top-left content.
    const int w = std::max(0, width()), h = std::max(0, height());
    if (surface_->widthPixels() != w || surface_->heightPixels() != h) surface_->setSizePixels(w, h);
}

// `grab` renders the face through `paintEvent`, so a snapshot counts as a paint for the check on
// requested looks.
QImage SkinFace::snapshot() {
    ensurePolished();
    return grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void SkinFace::paintEvent(QPaintEvent*) {
    beforePaint();
    syncImageSize();
    // A paint (or a copy of the face) that draws other pieces than the face
    // asked for leaves the screen unknown: the next change repaints it.
    if (requestedShown_ && pieceLooks() != requested_) requestedShown_ = false;
    QPainter p(this);
    // Without image bits the pieces are still drawn, over whatever was there.
    if (const std::uint8_t* bits = surface_->imageBits()) {
        // The image rows are B, G, R, 0: what Qt reads as RGB32 on this display.
        const QImage view(bits, surface_->widthPixels(), surface_->heightPixels(),
                          surface_->widthPixels() * 4, QImage::Format_RGB32);
        p.drawImage(0, 0, view);
    }
    drawPieces(p);
}

void SkinFace::drawPieces(QPainter& p) {
    const QRect faceRect = rect();
    for (const auto& piece : pieces_) {
        if (!piece->Visible()) continue;
        if (auto* line = dynamic_cast<SkinLine*>(piece.get())) {
            int x1 = px(toPixels(line->X1())), y1 = px(toPixels(line->Y1()));
            const int x2 = px(toPixels(line->X2())), y2 = px(toPixels(line->Y2()));
            const QColor c = toQColor(line->BorderColor());
            // Every pixel from the start up to the end point, the end excluded.
            // Neighbouring pixels in a row or a column go out as one rectangle:
            // a skin's lines are nearly all straight, and a rectangle for each
            // pixel made every repaint (the progress window's, many times in
            // an import) slow.
            QRect run;
            // Pixels outside the face are skipped. A pixel next to the current run in its row or
            // column extends it; any other pixel first fills the run. A one-pixel run is both one
            // wide and one high, so its second pixel decides its direction.
            auto plot = [&](int x, int y) {
                if (!faceRect.contains(x, y)) return;
                if (!run.isEmpty()) {
                    const bool inRow = run.height() == 1 && y == run.top() &&
                                       (x == run.right() + 1 || x == run.left() - 1);
                    const bool inColumn = run.width() == 1 && x == run.left() &&
                                          (y == run.bottom() + 1 || y == run.top() - 1);
                    if (inRow || inColumn) {
                        run = run.united(QRect(x, y, 1, 1));
                        return;
                    }
                    p.fillRect(run, c);
                }
                run = QRect(x, y, 1, 1);
            };
            // Bresenham's stepping with `dy` negative. Tracing (0,0) to (4,2): dx 4, dy -2, err 2.
            // This plots (0,0), (1,1), (2,1) and (3,2), then stops at the end point.
            const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
            const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
            int err = dx + dy;
            // A line from a point to itself draws nothing.
            while (!(x1 == x2 && y1 == y2)) {
                plot(x1, y1);
                const int e2 = 2 * err;
                if (e2 >= dy) {
                    err += dy;
                    x1 += sx;
                }
                if (e2 <= dx) {
                    err += dx;
                    y1 += sy;
                }
            }
            // The last run is still pending after the loop and must be filled here.
            if (!run.isEmpty()) p.fillRect(run, c);
        } else if (auto* label = dynamic_cast<SkinLabel*>(piece.get())) {
            if (label->Caption().empty()) continue;
            const QRect box(px(toPixels(label->Left())), px(toPixels(label->Top())),
                            px(toPixels(label->Width())), px(toPixels(label->Height())));
            if (box.isEmpty()) continue;
            const QString text = QString::fromStdString(label->Caption());
            const FontPixelMetrics m = measureFont(label->Font());
            int x = box.left();
            // Any alignment but Center starts at the box's left. For a box 100 wide and text 37
            // wide, centring gives an offset of floor(63 / 2) = 31.
            if (label->Alignment() == TextAlign::Center)
                x += static_cast<int>(std::floor((box.width() - textWidth(label->Font(), text)) / 2.0));
            p.save();
            // Text longer than its box is cut off at the box's edges.
            p.setClipRect(box);
            p.setFont(toQFont(label->Font()));
            p.setPen(toQColor(label->ForeColor()));
            // Draws at the baseline, the box top plus the font's ascent.
            p.drawText(QPointF(x, box.top() + m.ascent), text);
            p.restore();
        }
    }
}

SkinLabel* SkinFace::hitLabel(QPointF pos) const {
    // Searches from the last piece back, so the label drawn on top wins. Lines, hidden labels and
    // disabled labels are never hit.
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
        auto* label = dynamic_cast<SkinLabel*>(it->get());
        if (!label || !label->Visible() || !label->Enabled()) continue;
        const QRectF box(px(toPixels(label->Left())), px(toPixels(label->Top())),
                         px(toPixels(label->Width())), px(toPixels(label->Height())));
        if (box.contains(pos)) return label;
    }
    return nullptr;
}

MouseArgs SkinFace::argsFor(const QMouseEvent* e, SkinLabel* target, std::int16_t button) const {
    MouseArgs a;
    a.Button = button;
    a.Shift = shiftState(e->modifiers());
    QPointF pos = e->position();
    // Positions are relative to the target label's top-left in pixels, or to the face's when there
    // is no target.
    if (target) pos -= QPointF(px(toPixels(target->Left())), px(toPixels(target->Top())));
    a.X = static_cast<float>(pos.x());
    a.Y = static_cast<float>(pos.y());
    return a;
}

void SkinFace::mousePressEvent(QMouseEvent* e) {
    if (!inputEnabled_) return e->ignore();
    const std::int16_t button = buttonCode(e->button());
    // Only the first press of a gesture picks the target; a second button pressed meanwhile goes
    // to the same target.
    if (!captured_) {
        captured_ = true;
        captureTarget_ = hitLabel(e->position());
    }
    MouseArgs a = argsFor(e, captureTarget_, button);
    if (auto& h = handlersOf(captureTarget_).MouseDown) h(a);
}

void SkinFace::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!inputEnabled_) return e->ignore();
    // A double click of any other button counts as a plain press.
    if (e->button() != Qt::LeftButton) return mousePressEvent(e);
    // The second press of a double click raises the double click in place of
    // a press; its release raises no click.
    if (!captured_) {
        captured_ = true;
        captureTarget_ = hitLabel(e->position());
    }
    inDoubleClick_ = true;
    if (auto& h = handlersOf(captureTarget_).DblClick) h();
}

void SkinFace::mouseMoveEvent(QMouseEvent* e) {
    if (!inputEnabled_) return e->ignore();
    // During a capture, moves go to the captured target even when the pointer is outside it.
    SkinLabel* target = captured_ ? captureTarget_ : hitLabel(e->position());
    MouseArgs a = argsFor(e, target, buttonsCode(e->buttons()));
    if (auto& h = handlersOf(target).MouseMove) h(a);
}

void SkinFace::mouseReleaseEvent(QMouseEvent* e) {
    if (!inputEnabled_) return e->ignore();
    SkinLabel* target = captured_ ? captureTarget_ : hitLabel(e->position());
    const std::int16_t button = buttonCode(e->button());
    MouseArgs a = argsFor(e, target, button);
    // The capture ends only once no button is still held.
    if (e->buttons() == Qt::NoButton) {
        captured_ = false;
        captureTarget_ = nullptr;
    }
    // The handler may hide or disable things; decide the click first.
    const bool over = rect().contains(e->position().toPoint()) && hitLabel(e->position()) == target;
    // The release that ends a double click raises no click; any left release clears the flag.
    const bool click = button == kLeftButton && !inDoubleClick_ && over;
    if (button == kLeftButton) inDoubleClick_ = false;
    if (auto& h = handlersOf(target).MouseUp) h(a);
    // `inputEnabled_` is checked again because the MouseUp handler may have disabled input.
    if (click && inputEnabled_)
        if (auto& h = handlersOf(target).Click) h();
}

}  // namespace vorlet::qt
