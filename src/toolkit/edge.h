#pragma once
// The thin 3-D edge of flat controls, in the system's fixed highlight and shadow colours: the
// palette derives its own from the background, which on a dark ground makes the edge vanish.

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <cmath>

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

// The focus ring: a solid black band on the rectangle's outermost pixels, at 3 : 1 or more
// against the faces and strips it is drawn on. Its corners are left out, clear of a tile's rounded
// rim. Where the ground runs from dark to light, a white band just outside it stands out where the
// black does not. Two pixels wide at scale 1; between whole scales two logical pixels are no whole
// number of device pixels, and the ring takes the number above.
inline constexpr int kFocusRingWidth = 2;
// Which way that extra part grows: out, off what the ring goes round, or in, onto a control whose
// outermost pixels are see-through (a glyph's ground), where a neighbour may leave no room outside.
enum class RingGrowth { Outwards, Inwards };
inline void drawFocusRing(QPainter& p, const QRect& r, bool halo = false,
                          RingGrowth growth = RingGrowth::Outwards) {
    const QTransform toDevice = p.deviceTransform();
    const QTransform toLogical = toDevice.inverted();
    const int w = int(std::ceil(kFocusRingWidth * p.device()->devicePixelRatioF() - 1e-9));
    const int in = growth == RingGrowth::Outwards ? kFocusRingWidth : 0;
    const QRectF d = toDevice.mapRect(QRectF(r.adjusted(in, in, -in, -in)));
    // Each edge where a fill of the rectangle would end.
    QRect outer(QPoint(qRound(d.left()), qRound(d.top())),
                QPoint(qRound(d.right()) - 1, qRound(d.bottom()) - 1));
    if (growth == RingGrowth::Outwards)
        outer.adjust(-w, -w, w, w);
    const auto band = [&](const QRect& out, const QColor& colour) {
        const int along = out.width() - 2 * w;
        const int down = out.height() - 2 * w;
        for (const QRect& side : {QRect(out.left() + w, out.top(), along, w),
                                  QRect(out.left() + w, out.bottom() - w + 1, along, w),
                                  QRect(out.left(), out.top() + w, w, down),
                                  QRect(out.right() - w + 1, out.top() + w, w, down)})
            p.fillRect(toLogical.mapRect(QRectF(side)), colour);
    };
    band(outer, QColor(0, 0, 0));
    if (halo)
        band(outer.adjusted(-w, -w, w, w), QColor(255, 255, 255));
}

} // namespace tk
