#pragma once
// What the four windows share: the frame pictures i_u, i_l, i_r, i_d, the close glyph, and the
// drag strip along the top frame.

#include <QObject>
#include <QPoint>

#include <optional>

#include "toolkit/picture.h"

class QWidget;

namespace tk {

constexpr int kCaptionHeight = 25;

// A window's four frame pictures.
struct Frame {
    Picture* i_u;
    Picture* i_l;
    Picture* i_r;
    Picture* i_d;
};

// The frame of a window's layout; a layout without the four pictures does not compile.
template <class Ui> Frame frameOf(const Ui& ui) {
    return {ui.i_u, ui.i_l, ui.i_r, ui.i_d};
}

// What a frame shows, as a window hands it to the windows built after it.
struct FramePictures {
    PictureCopy i_u;
    PictureCopy i_l;
    PictureCopy i_r;
    PictureCopy i_d;
};

FramePictures picturesOf(const Frame& frame);
// Each picture to its strip, in the order i_u, i_l, i_r, i_d.
void showFramePictures(const Frame& frame, const FramePictures& pictures);

// Strictly inside the strip of width `width` at the window's top-left corner: the window's first
// pixel column and row stay outside.
constexpr bool inCaptionStrip(QPoint windowTopLeft, QPoint screen, int width) {
    return windowTopLeft.x() < screen.x() && screen.x() < windowTopLeft.x() + width &&
           windowTopLeft.y() < screen.y() && screen.y() < windowTopLeft.y() + kCaptionHeight;
}

// The strip of a window's top frame, `width` wide, that is its caption: a left drag there moves
// the window, and nothing beneath it gets the mouse. It watches the window and every control of
// it, also the ones added later.
class DragStrip : public QObject {
public:
    DragStrip(QWidget& window, int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* control);
    QPoint logicalPixel(QPoint device) const;

    QWidget& window_;
    const int width_;
    bool dragging_ = false;
    Qt::MouseButtons stripButtons_; // buttons whose press the strip took
    QPoint dragOffset_;
    std::optional<QPoint> deviceOffset_; // the press in the X window, in device pixels
};

} // namespace tk
