/*
 * Supplies the drawing helpers the pictures are built from: repeatable grain, gradients, canvases
 * and cut-corner outlines. gradientStrip() asks colourAt() for one colour per line, and colourAt()
 * blends neighbouring stops with mix(). Shapes with soft edges go on a clearCanvas(), and
 * flattenOnto() then decides for each pixel between shape and ground.
 */
#include "pictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

double Grain::next() {
    // Zero would stay zero through these steps, which is why the constructor replaces a zero seed.
    // Changing a shift changes all grain drawn from a given seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 4294967296.0;
}

QColor mix(const QColor& from, const QColor& to, double t) {
    auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

namespace {

// Needs at least one stop, in ascending order of position. Positions beyond either end take the
// end colour.
QColor colourAt(std::span<const Stop> stops, double at) {
    if (at <= stops.front().at)
        return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (at <= stops[i].at) {
            const Stop& a = stops[i - 1];
            const Stop& b = stops[i];
            // Positions up to a.at have already returned, so the divisor is above zero. Between
            // stops at 13 and 20, position 16.5 gives an even mix.
            return mix(a.colour, b.colour, (at - a.at) / (b.at - a.at));
        }
    }
    return stops.back().colour;
}

} // namespace

QImage gradientStrip(QSize size, int scale, std::span<const Stop> stops, Qt::Orientation along) {
    QImage image(size * scale, QImage::Format_RGB32);
    const bool rows = along == Qt::Vertical;
    const int lines = rows ? image.height() : image.width();
    for (int i = 0; i < lines; ++i) {
        // At scale 2 the first two lines are sampled at 0.25 and 0.75, so the larger strip has
        // finer steps.
        const QRgb colour = colourAt(stops, (i + 0.5) / scale).rgb();
        for (int j = 0; j < (rows ? image.width() : image.height()); ++j)
            image.setPixel(rows ? j : i, rows ? i : j, colour);
    }
    return image;
}

QImage opaqueCanvas(QSize size, int scale, const QColor& ground) {
    QImage image(size * scale, QImage::Format_RGB32);
    image.fill(ground);
    return image;
}

QImage clearCanvas(QSize size, int scale) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage flattenOnto(const QImage& drawn, const QColor& ground) {
    // Premultiplied colours are darkened by their alpha; straight ones give an edge pixel its full
    // colour back.
    const QImage straight = drawn.convertToFormat(QImage::Format_ARGB32);
    QImage flat(straight.size(), QImage::Format_RGB32);
    for (int y = 0; y < flat.height(); ++y) {
        for (int x = 0; x < flat.width(); ++x) {
            const QRgb pixel = straight.pixel(x, y);
            flat.setPixel(x, y, qAlpha(pixel) >= 128 ? (pixel | 0xff000000u) : ground.rgb());
        }
    }
    return flat;
}

QPainterPath octagon(const QRectF& square, double cut) {
    const double l = square.left(), t = square.top(), r = square.right(), b = square.bottom();
    QPainterPath path;
    path.moveTo(l + cut, t);
    path.lineTo(r - cut, t);
    path.lineTo(r, t + cut);
    path.lineTo(r, b - cut);
    path.lineTo(r - cut, b);
    path.lineTo(l + cut, b);
    path.lineTo(l, b - cut);
    path.lineTo(l, t + cut);
    path.closeSubpath();
    return path;
}

QPainterPath insetOctagon(const QRectF& square, double cut, double inset) {
    // Moving a 45-degree edge in by `inset` shortens the cut along the square's sides by this much.
    const double shorter = inset * (2.0 - std::sqrt(2.0));
    // A cut of 7 inset by 2 shrinks by about 1.17 to 5.83. A deep inset ends in square corners,
    // not a negative cut.
    return octagon(square.adjusted(inset, inset, -inset, -inset), std::max(0.0, cut - shorter));
}
