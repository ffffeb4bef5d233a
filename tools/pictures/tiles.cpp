#include "pictures.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <cmath>
#include <optional>

namespace {

constexpr double tileSide = 50;
constexpr double tileCut = 7;
constexpr double rimWidth = 2;
const QRectF tileSquare(0, 0, tileSide, tileSide);
const QColor navy(0, 0, 128);

struct TileLook {
    QColor low, high; // the two ends of the grain's colour range
    QColor rim;
    std::uint32_t seed;
};

const TileLook plainTile{QColor(147, 138, 0), QColor(190, 181, 42), QColor(92, 30, 18), 0x51a7e3u};
const TileLook homeTile{QColor(0, 139, 77), QColor(30, 174, 113), QColor(24, 36, 14), 0x2c41f9u};
const TileLook emptyTile{QColor(206, 206, 200), QColor(246, 246, 242), QColor(84, 0, 26),
                         0x77d031u};
const TileLook pressedTile{QColor(215, 0, 33), QColor(239, 16, 57), QColor(80, 0, 28), 0x3e90b5u};

// Long thin bands across the whole face, then short tapered streaks from both ends of the range,
// so the face reads as a grain rather than as stripes.
void paintGrain(QPainter& p, const TileLook& look) {
    Grain grain(look.seed);
    p.setPen(Qt::NoPen);
    // An opaque base first: the smoothed edges where two bands meet must blend grain into grain.
    p.fillRect(tileSquare, mix(look.low, look.high, 0.5));
    for (double y = 0; y < tileSide;) {
        const double height = grain.between(0.6, 1.8);
        p.fillRect(QRectF(0, y, tileSide, height),
                   mix(look.low, look.high, grain.between(0.3, 0.75)));
        y += height;
    }
    for (int i = 0; i < 240; ++i) {
        const QRectF streak(grain.between(-12, tileSide), grain.between(-0.5, tileSide),
                            grain.between(4, 24), grain.between(0.4, 1.2));
        const double t = grain.next() < 0.5 ? grain.between(0, 0.2) : grain.between(0.8, 1);
        p.setBrush(mix(look.low, look.high, t));
        p.drawEllipse(streak);
    }
}

// Light catches the upper-left edges of the face and the lower-right ones fall into shade.
void paintBevel(QPainter& p) {
    const double c = tileCut - rimWidth * (2.0 - std::sqrt(2.0));
    const double l = rimWidth, t = rimWidth, r = tileSide - rimWidth, b = tileSide - rimWidth;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(QPolygonF{{l, b - c}, {l, t + c}, {l + c, t}, {r - c, t}});
    p.setPen(QPen(QColor(0, 0, 0, 70), 2.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(QPolygonF{{r, t + c}, {r, b - c}, {r - c, b}, {l + c, b}});
}

QPainterPath strokeOf(const QPainterPath& centre, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(centre);
}

// The little beast that sits on the empty square: a red dragon facing right, a bat wing raised.
void paintBeast(QPainter& p) {
    p.save();
    p.translate(tileSide / 2 + 0.5, tileSide / 2);
    p.scale(0.86, 0.86);
    p.translate(-20, -15);

    QPainterPath body;
    body.addEllipse(QRectF(10.5, 14.5, 17, 9));
    QPainterPath neck(QPointF(24, 17));
    neck.cubicTo(28.5, 15, 28.5, 10.5, 30.5, 7.5);
    body = body.united(strokeOf(neck, 4.2));
    QPainterPath tail(QPointF(13, 20));
    tail.cubicTo(7, 21, 5.5, 25, 2.5, 22.5);
    body = body.united(strokeOf(tail, 2.4));
    QPainterPath parts;
    // Head with its snout to the right, a swept-back horn, the spade at the tail's end, two legs.
    parts.addPolygon(
        QPolygonF{{28, 5}, {32, 3.6}, {36, 5.6}, {39.2, 8}, {35.5, 9.2}, {32, 9.6}, {29.5, 10.6}});
    parts.addPolygon(QPolygonF{{29, 6}, {25.2, 1}, {31.2, 4.6}});
    parts.addPolygon(QPolygonF{{3.8, 20.3}, {-0.5, 20.7}, {1, 25.3}, {3, 23}});
    parts.addPolygon(
        QPolygonF{{21.5, 21}, {25.5, 21}, {26.2, 26.5}, {28.6, 27.7}, {24, 28.3}, {22.4, 25}});
    parts.addPolygon(
        QPolygonF{{12.5, 21}, {17.5, 22}, {16.2, 26.5}, {18.6, 27.7}, {13.6, 28.3}, {13.2, 24.5}});
    body = body.united(parts.simplified());

    // Three fingers fan out from the wrist; the membrane between them sags towards it.
    const QPointF shoulder(19.5, 16), wrist(16, 6.5);
    const QPointF tips[] = {{8, 1}, {5, 8}, {8.5, 14}};
    QPainterPath wing(shoulder);
    wing.quadTo(17, 11, wrist.x(), wrist.y());
    wing.lineTo(tips[0]);
    wing.quadTo(9.8, 5.4, tips[1].x(), tips[1].y());
    wing.quadTo(10.4, 9.8, tips[2].x(), tips[2].y());
    wing.quadTo(13, 13.4, 14, 17);
    wing.closeSubpath();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(38, 152, 48));
    p.drawPath(wing);
    p.setPen(QPen(QColor(16, 92, 26), 0.8, Qt::SolidLine, Qt::RoundCap));
    for (const QPointF& tip : tips)
        p.drawLine(wrist, tip);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(198, 22, 26));
    p.drawPath(body);
    p.setBrush(QColor(255, 224, 64));
    p.drawEllipse(QPointF(33, 6.4), 0.9, 0.9);
    p.restore();
}

// Draws a whole tile in a 50 x 50 space. The corners outside the cut get `corners`, or are left
// transparent when there is none, for tiles laid over other pictures.
void paintTile(QPainter& p, const TileLook& look, std::optional<QColor> corners,
               const std::function<void(QPainter&)>& onFace) {
    p.setRenderHint(QPainter::Antialiasing);
    paintGrain(p, look);
    paintBevel(p);
    if (onFace)
        onFace(p);
    QPainterPath rim = octagon(tileSquare, tileCut);
    rim.addPath(insetOctagon(tileSquare, tileCut, rimWidth));
    p.setPen(Qt::NoPen);
    p.fillPath(rim, look.rim);
    QPainterPath outside;
    outside.addRect(tileSquare);
    outside.addPath(octagon(tileSquare, tileCut));
    if (corners) {
        p.fillPath(outside, *corners);
    } else {
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillPath(outside, Qt::black);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

QImage tileFace(int scale, const TileLook& look, const QColor& corners,
                const std::function<void(QPainter&)>& onFace = {}) {
    QImage image = opaqueCanvas({50, 50}, scale, corners);
    QPainter p(&image);
    p.scale(scale, scale);
    paintTile(p, look, corners, onFace);
    return image;
}

// Bold numerals for the logo, in a 10 x 16 box.
QPainterPath numeral(int digit) {
    QPainterPath path;
    if (digit == 1) {
        path.addPolygon(QPolygonF{{4.6, 0},
                                  {7.6, 0},
                                  {7.6, 13.2},
                                  {9.6, 13.2},
                                  {9.6, 16},
                                  {1.4, 16},
                                  {1.4, 13.2},
                                  {4.6, 13.2},
                                  {4.6, 4.4},
                                  {1.6, 5.8},
                                  {1.6, 2.8},
                                  {4.6, 0}});
        return path;
    }
    QPainterPath centre(QPointF(9, 1.6));
    centre.lineTo(3.1, 1.6);
    centre.lineTo(2.5, 7.6);
    centre.cubicTo(4, 6.4, 9.2, 5.8, 9.2, 10.6);
    centre.cubicTo(9.2, 15.4, 3.4, 15.8, 1, 13);
    QPainterPathStroker stroker;
    stroker.setWidth(3.1);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(centre).simplified();
}

QImage tileLayer(const TileLook& look, int pixels, const std::function<void(QPainter&)>& onFace) {
    QImage layer(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.scale(pixels / tileSide, pixels / tileSide);
    paintTile(p, look, std::nullopt, onFace);
    return layer;
}

// A hand of tiles fanned out on black, the front one showing 15.
QImage logo(int scale) {
    QImage image = opaqueCanvas({86, 55}, scale, Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);

    auto fifteen = [](QPainter& q) {
        q.setPen(Qt::NoPen);
        q.setBrush(Qt::black);
        for (auto [digit, x] : {std::pair{1, 11.5}, std::pair{5, 25.5}}) {
            q.save();
            q.translate(x, 11.5);
            q.scale(1.4, 1.7);
            q.drawPath(numeral(digit));
            q.restore();
        }
    };
    struct Placed {
        const TileLook& look;
        QPointF centre;
        double degrees, side;
        std::function<void(QPainter&)> onFace;
    };
    const Placed hand[] = {
        {pressedTile, {17, 31}, -26, 24, {}},
        {homeTile, {26, 25}, -14, 28, {}},
        {emptyTile, {68, 27}, 17, 28, paintBeast},
        {plainTile, {44, 28}, -3, 36, fifteen},
    };
    for (const Placed& tile : hand) {
        const int pixels = int(std::ceil(tile.side * scale * 2));
        p.save();
        p.translate(tile.centre);
        p.rotate(tile.degrees);
        p.drawImage(QRectF(-tile.side / 2, -tile.side / 2, tile.side, tile.side),
                    tileLayer(tile.look, pixels, tile.onFace));
        p.restore();
    }
    return image;
}

} // namespace

std::vector<Picture> tilePictures() {
    return {
        {"tile", {50, 50}, [](int s) { return tileFace(s, plainTile, navy); }},
        {"home", {50, 50}, [](int s) { return tileFace(s, homeTile, navy); }},
        {"empty", {50, 50}, [](int s) { return tileFace(s, emptyTile, navy, paintBeast); }},
        {"pressed", {50, 50}, [](int s) { return tileFace(s, pressedTile, QColor(109, 0, 38)); }},
        {"logo", {86, 55}, logo},
    };
}
