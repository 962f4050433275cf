#pragma once
// The face of a skinned control, and the lightweight pieces drawn on it.
//
// A face is a widget that shows a persistent image (what was drawn on it stays
// until it is cleared; clearing fills the back colour) with, over it, the
// control's transparent one-line labels and 1-pixel lines in z-order; child
// widgets (picture boxes, a text field) lie on top of all of that. Labels and
// lines are not widgets: the face draws them and hit-tests them.
//
// Geometry rule. Positions are kept as floats in the face's scale (pixels, or
// twips for a face that measures in twips) and become pixels by rounding half
// to even. A line runs from its start point up to, but not including, its end
// point, as the classic line drawing does: a line from (0, 0) to (W, 0) covers
// the pixels 0 .. W-1 of the first row.
//
// Mouse model. The front-most visible, enabled label under the pointer takes
// a press, else the face; the piece that took the press keeps every move and
// the release until all buttons are up (capture). A left-button release over
// the piece that took the press is a click. Coordinates are float pixels from
// the top left of the piece that was hit. A double click arrives as down, up,
// click, double click, up. A face whose input is disabled takes nothing (the
// input goes to whatever lies beneath, as with a disabled window) and looks
// exactly the same.

#include "platform/core/Surface.h"
#include "platform/qt/StdFont.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlet::qt {

// Buttons and shift state as the classic mouse events number them.
inline constexpr std::int16_t kLeftButton = 1;
inline constexpr std::int16_t kRightButton = 2;
inline constexpr std::int16_t kMiddleButton = 4;
inline constexpr std::int16_t kShiftMask = 1;
inline constexpr std::int16_t kCtrlMask = 2;
inline constexpr std::int16_t kAltMask = 4;

struct MouseArgs {
    std::int16_t Button = 0;
    std::int16_t Shift = 0;
    float X = 0;
    float Y = 0;
};

// What a piece (or the face) does with its input; an empty handler raises
// nothing, but the piece still takes the input.
struct PieceHandlers {
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(MouseArgs&)> MouseDown;
    std::function<void(MouseArgs&)> MouseMove;
    std::function<void(MouseArgs&)> MouseUp;
};

class SkinFace;

class SkinPiece {
public:
    virtual ~SkinPiece() = default;
    const std::string& name() const { return name_; }
    bool Visible() const { return visible_; }
    void setVisible(bool v);

protected:
    SkinPiece(SkinFace* face, std::string name) : face_(face), name_(std::move(name)) {}
    void changed();
    // Stores a value and redraws only when it differs, so layouts that run on
    // every paint settle at once.
    template <class T>
    void assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        changed();
    }
    SkinFace* face_;

private:
    std::string name_;
    bool visible_ = true;
};

// A 1-pixel line shape.
class SkinLine : public SkinPiece {
public:
    SkinLine(SkinFace* face, std::string name) : SkinPiece(face, std::move(name)) {}
    float X1() const { return x1_; }
    float Y1() const { return y1_; }
    float X2() const { return x2_; }
    float Y2() const { return y2_; }
    void setX1(float v);
    void setY1(float v);
    void setX2(float v);
    void setY2(float v);
    void setPoints(float x1, float y1, float x2, float y2);
    std::uint32_t BorderColor() const { return color_; }
    void setBorderColor(std::uint32_t c);

private:
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    std::uint32_t color_ = 0x80000008;  // the system's window-text colour
};

enum class TextAlign { Left, Center };

// A transparent one-line label. With AutoSize on, its size follows its text.
class SkinLabel : public SkinPiece {
public:
    SkinLabel(SkinFace* face, std::string name) : SkinPiece(face, std::move(name)) {}
    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    void setLeft(float v);
    void setTop(float v);
    void setWidth(float v);
    void setHeight(float v);
    void move(float left, float top, float width, float height);

    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& text);
    std::uint32_t ForeColor() const { return color_; }
    void setForeColor(std::uint32_t c);
    const StdFont& Font() const { return font_; }
    void setFont(const StdFont& f);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    TextAlign Alignment() const { return align_; }
    void setAlignment(TextAlign a);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    PieceHandlers handlers;

private:
    void fitToText();
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string caption_;
    std::uint32_t color_ = 0;
    StdFont font_;
    bool autoSize_ = false;
    bool enabled_ = true;
    TextAlign align_ = TextAlign::Left;
};

class SkinFace : public QWidget {
public:
    explicit SkinFace(QWidget* parent = nullptr);
    ~SkinFace() override;

    // Pieces are stacked in the order they are added: each new one lies in
    // front of the ones before it.
    SkinLabel* addLabel(const std::string& name);
    SkinLine* addLine(const std::string& name);
    SkinPiece* piece(const std::string& name) const;
    const std::vector<std::unique_ptr<SkinPiece>>& pieces() const { return pieces_; }

    std::uint32_t BackColor() const { return backColor_; }
    // Sets the back colour and clears the image to it.
    void setBackColor(std::uint32_t color);
    // Clears the persistent image to the back colour.
    void Cls();
    // A filled box on the persistent image, both corners included.
    void Box(int x1, int y1, int x2, int y2, std::uint32_t color);
    // One pixel of the persistent image (0x00BBGGRR); outside it: ignored / -1.
    void setPixel(int x, int y, std::uint32_t color);
    std::uint32_t pixel(int x, int y) const;
    // The persistent image, as big as the face in pixels, and its device context.
    Surface& image() const;
    std::int32_t hDC() const { return image().hDC(); }

    // The face's font, which measures text for layout.
    const StdFont& faceFont() const { return font_; }
    void setFaceFont(const StdFont& f) { font_ = f; }
    int TextHeight(const std::string& text) const;
    int TextWidth(const std::string& text) const;

    // Whether the face measures lines and labels in twips (else pixels).
    bool scaleInTwips() const { return twips_; }
    void setScaleInTwips(bool on);
    float toPixels(float v) const;

    // The face's own input state (not Qt's, which a disabled window changes).
    bool inputEnabled() const { return inputEnabled_; }
    void setInputEnabled(bool on);

    // The inner size in whole pixels.
    int ScaleWidthPixels() const { return width(); }
    int ScaleHeightPixels() const { return height(); }
    // Resizes the widget (and the persistent image) to whole pixels.
    void setPixelSize(int w, int h);

    PieceHandlers faceHandlers;

    // The face and everything on it as shown, pixel for pixel.
    QImage snapshot();

    // Called by the pieces when something they draw changed. The face is
    // painted again only if, when the event loop next runs, what its pieces
    // draw differs from what it last painted: a long job that sets a text
    // many times between two runs of the loop, and back to what is shown,
    // costs no painting.
    void pieceChanged();
    // Settles every face whose pieces changed (painting it again where what
    // they draw differs). The yields of long jobs call this before they run
    // the event loop, so those faces are painted in that same run; otherwise
    // it runs from the event loop itself.
    static void commitPieceChanges();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    // Runs before the face draws itself (controls that re-lay on paint).
    virtual void beforePaint() {}

private:
    // What one piece draws.
    struct PieceLook {
        bool visible = false;
        bool line = false;
        float a = 0, b = 0, c = 0, d = 0;  // a line's ends, or a label's box
        std::uint32_t color = 0;
        std::string caption;
        StdFont font;
        TextAlign align = TextAlign::Left;
        bool operator==(const PieceLook&) const = default;
    };
    std::vector<PieceLook> pieceLooks() const;
    void commitPieces();

    SkinLabel* hitLabel(QPointF pos) const;
    PieceHandlers& handlersOf(SkinLabel* label) { return label ? label->handlers : faceHandlers; }
    MouseArgs argsFor(const QMouseEvent* e, SkinLabel* target, std::int16_t button) const;
    void drawPieces(QPainter& p);
    void syncImageSize() const;

    std::vector<std::unique_ptr<SkinPiece>> pieces_;
    std::unique_ptr<Surface> surface_;
    std::uint32_t backColor_ = 0x44584C;
    StdFont font_;
    bool twips_ = false;
    bool inputEnabled_ = true;
    // What the pieces drew when the face last asked to be painted, kept only
    // while every paint since has drawn just that; and whether a change to
    // the pieces waits to be settled.
    std::vector<PieceLook> requested_;
    bool requestedShown_ = false;
    bool commitPending_ = false;

    // Capture: the piece that took the press (null: the face) while buttons are held.
    bool captured_ = false;
    SkinLabel* captureTarget_ = nullptr;
    bool inDoubleClick_ = false;
};

std::int16_t shiftState(Qt::KeyboardModifiers mods);

}  // namespace vorlet::qt
