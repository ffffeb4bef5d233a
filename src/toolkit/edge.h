#pragma once
// The thin 3-D edge of flat controls, in the system's fixed highlight and shadow colours: the
// palette derives its own from the background, which on a dark ground makes the edge vanish.

#include <QColor>
#include <QPainter>
#include <QRect>

namespace tk {

inline const QColor kEdgeHighlight{255, 255, 255};
inline const QColor kEdgeShadow{128, 128, 128};

enum class Edge { Raised, Sunken };

// One pixel wide, on the rectangle's outermost pixels.
inline void drawEdge(QPainter& p, const QRect& r, Edge edge) {
    const QColor& topLeft = edge == Edge::Raised ? kEdgeHighlight : kEdgeShadow;
    const QColor& bottomRight = edge == Edge::Raised ? kEdgeShadow : kEdgeHighlight;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 1), bottomRight);
}

// The focus ring: a solid black band two pixels wide on the rectangle's outermost pixels, at
// 3 : 1 or more against the faces and strips it is drawn on. Its corners are left out, clear of a
// tile's rounded rim. Where the ground runs from dark to light, a white band just outside it
// stands out where the black does not.
inline constexpr int kFocusRingWidth = 2;
inline void drawFocusRing(QPainter& p, const QRect& r, bool halo = false) {
    const auto band = [&p](const QRect& r, const QColor& colour) {
        const int w = kFocusRingWidth;
        const int along = r.width() - 2 * w;
        const int down = r.height() - 2 * w;
        p.fillRect(QRect(r.left() + w, r.top(), along, w), colour);
        p.fillRect(QRect(r.left() + w, r.bottom() - w + 1, along, w), colour);
        p.fillRect(QRect(r.left(), r.top() + w, w, down), colour);
        p.fillRect(QRect(r.right() - w + 1, r.top() + w, w, down), colour);
    };
    band(r, QColor(0, 0, 0));
    if (halo) {
        const int w = kFocusRingWidth;
        band(r.adjusted(-w, -w, w, w), QColor(255, 255, 255));
    }
}

} // namespace tk
