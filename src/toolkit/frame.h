#pragma once
// What the four windows share: the frame pictures i_u, i_l, i_r, i_d, the close glyph, and the
// drag strip along the top frame.

#include <QPoint>

class QWidget;

namespace tk {

class Picture;
class FlatButton;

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

// The frame along its window's edges, and `inside`, if given, over what the frame leaves free.
void alignFrame(const Frame& frame, QWidget* inside = nullptr);

// Copies the four frame pictures, in the order i_u, i_l, i_r, i_d.
void copyFramePictures(const Frame& from, const Frame& to);
// Copies the glyph of a close button.
void copyCloseGlyph(const FlatButton& from, FlatButton& to);

// Strictly inside the strip of width `width` at the window's top-left corner: the window's first
// pixel column and row stay outside.
constexpr bool inCaptionStrip(QPoint windowTopLeft, QPoint screen, int width) {
    return windowTopLeft.x() < screen.x() && screen.x() < windowTopLeft.x() + width &&
           windowTopLeft.y() < screen.y() && screen.y() < windowTopLeft.y() + kCaptionHeight;
}

} // namespace tk
