#pragma once
// What the four windows share: the frame pictures i_u, i_l, i_r, i_d, the close glyph, and the
// drag strip along the top frame.

#include <QPoint>

class QWidget;

namespace tk {

constexpr int kCaptionHeight = 25;

// Copies the four frame pictures, in the order i_u, i_l, i_r, i_d.
void copyFramePictures(const QWidget& from, QWidget& to);
// Copies the glyph of the Close_B button.
void copyCloseGlyph(const QWidget& from, QWidget& to);

// Strictly inside the strip of width `width` at the window's top-left corner: the window's first
// pixel column and row stay outside.
constexpr bool inCaptionStrip(QPoint windowTopLeft, QPoint screen, int width) {
    return windowTopLeft.x() < screen.x() && screen.x() < windowTopLeft.x() + width &&
           windowTopLeft.y() < screen.y() && screen.y() < windowTopLeft.y() + kCaptionHeight;
}

} // namespace tk
