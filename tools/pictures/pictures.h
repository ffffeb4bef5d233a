#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QPainter;

// A picture the program shows. Its size is at scale 1; draw() renders it afresh at any whole scale,
// so the double-size file is drawn, not enlarged.
struct Picture {
    QString name;
    QSize size;
    std::function<QImage(int scale)> draw;
};

std::vector<Picture> stripPictures();
std::vector<Picture> tilePictures();
std::vector<Picture> glyphPictures();
// The program's icon at each size a desktop's icon theme asks for, each drawn at that size; the
// name is the size in pixels.
std::vector<Picture> iconPictures();

// A fixed pseudo-random sequence (xorshift32), so that the grain comes out the same on every
// run.
class Grain {
public:
    explicit Grain(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    // Uniform in [0, 1).
    double next();
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    std::uint32_t state_;
};

// A point of a gradient: a colour at a distance in pixels of scale 1 from the gradient's start.
struct Stop {
    double at;
    QColor colour;
};

QColor mix(const QColor& from, const QColor& to, double t);

// An opaque picture of the given size at scale 1, drawn at `scale`, every pixel one colour per row
// (Qt::Vertical) or per column (Qt::Horizontal), sampled at the middle of that row or column.
QImage gradientStrip(QSize size, int scale, std::span<const Stop> stops, Qt::Orientation along);

// The picture mirrored left to right.
QImage flippedLeftRight(QImage image);

// An opaque canvas of size * scale filled with `ground`.
QImage opaqueCanvas(QSize size, int scale, const QColor& ground);

// A transparent canvas of size * scale for shapes that flattenOnto() later puts on a ground.
QImage clearCanvas(QSize size, int scale);

// Puts what was drawn on a clear canvas onto one exact ground colour: pixels at least half covered
// become opaque in their own colour, the rest become the ground. Edges stay hard, so no pixel is a
// blend of the ground that would show as a fringe once the ground is keyed out.
QImage flattenOnto(const QImage& drawn, const QColor& ground);

// A square with its corners cut off at 45 degrees, `cut` pixels along each edge.
QPainterPath octagon(const QRectF& square, double cut);

// The octagon `inset` pixels inside octagon(square, cut), parallel to it.
QPainterPath insetOctagon(const QRectF& square, double cut, double inset);
