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

// The focus rectangle: every other pixel of the rectangle's outline inverted, so that it shows on
// any ground, at whole logical pixels at any scale.
inline void drawFocusRect(QPainter& p, const QRect& r) {
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor invert(255, 255, 255);
    for (int x = r.left(); x <= r.right(); x += 2) {
        p.fillRect(QRect(x, r.top(), 1, 1), invert);
        p.fillRect(QRect(x, r.bottom(), 1, 1), invert);
    }
    // The corners are the horizontal lines' already.
    for (int y = r.top() + 2; y < r.bottom(); y += 2) {
        p.fillRect(QRect(r.left(), y, 1, 1), invert);
        p.fillRect(QRect(r.right(), y, 1, 1), invert);
    }
    p.restore();
}

} // namespace tk
