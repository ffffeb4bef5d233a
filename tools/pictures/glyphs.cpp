#include "pictures.h"

#include <QPainter>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

// The button glyphs are keyed out by the colour of their lower-left pixel, so each is drawn on a
// clear canvas and flattened onto a single exact ground: no blended edge pixels are left behind.

namespace {

const QColor silver(192, 192, 192);
const QColor white(255, 255, 255);

QImage glyph(QSize size, int scale, const QColor& ground,
             const std::function<void(QPainter&)>& paint) {
    QImage image = clearCanvas(size, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    paint(p);
    p.end();
    return flattenOnto(image, ground);
}

void paintBest(QPainter& p) {
    p.setPen(QPen(QColor(128, 0, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(1.5, 1.5, 15, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 100, 0));
    p.drawPolygon(QPolygonF{{7.4, 3.6}, {10.6, 3.6}, {9.8, 11.2}, {8.2, 11.2}});
    p.drawEllipse(QPointF(9, 13.7), 1.35, 1.35);
}

void paintAbout(QPainter& p) {
    QPainterPath hook(QPointF(5.6, 6.6));
    hook.cubicTo(5.6, 3.8, 7.2, 2.6, 9.1, 2.6);
    hook.cubicTo(11.2, 2.6, 12.6, 4, 12.6, 5.9);
    hook.cubicTo(12.6, 8.2, 9.2, 8.6, 9.2, 11.6);
    p.setPen(QPen(QColor(0, 0, 224), 2.6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 224));
    p.drawEllipse(QPointF(9.2, 14.5), 1.45, 1.45);
}

void paintHide(QPainter& p) {
    p.fillRect(QRectF(1, 12, 16, 4), QColor(224, 0, 0));
}

// A brush stroke along a line bowed sideways by `bow`, swelling from thin ends to `width` over the
// part of it between `from` and `to` (0 to 1 along the line).
QPainterPath brushStroke(QPointF start, QPointF end, double bow, double width, double from = 0,
                         double to = 1) {
    const QPointF along = end - start;
    const QPointF side = QPointF(-along.y(), along.x()) / std::hypot(along.x(), along.y());
    constexpr int steps = 16;
    QPolygonF left, right;
    for (int i = 0; i <= steps; ++i) {
        const double t = from + (to - from) * i / steps;
        const double swell = std::pow(std::sin(std::numbers::pi * i / steps), 0.6);
        const QPointF centre = start + along * t + side * bow * 4 * t * (1 - t);
        const double half = 0.35 + (width / 2 - 0.35) * swell;
        left << centre + side * half;
        right.prepend(centre - side * half);
    }
    QPainterPath path;
    path.addPolygon(left + right);
    path.closeSubpath();
    return path;
}

// Two quick red strokes, with pink where the brush caught the light.
void paintClose(QPainter& p) {
    const QPointF a(3, 3.4), b(15.2, 14.6), c(14.8, 2.8), d(3.2, 15.2);
    p.setBrush(QColor(214, 16, 28));
    p.drawPath(brushStroke(a, b, -0.7, 3.8));
    p.drawPath(brushStroke(c, d, 0.6, 3.6));
    p.setBrush(QColor(255, 150, 178));
    p.drawPath(brushStroke(a + QPointF(0.4, -0.5), b + QPointF(0.4, -0.5), -0.7, 1.1, 0.08, 0.45));
    p.drawPath(brushStroke(c + QPointF(0.5, 0.4), d + QPointF(0.5, 0.4), 0.6, 1.0, 0.6, 0.9));
}

void paintNewGame(QPainter& p) {
    p.fillRect(QRectF(2, 2, 16, 16), QColor(64, 0, 88));
    const QColor yellowGreen(160, 214, 40), green(0, 158, 40), blue(16, 40, 232);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QColor face = row == 2 && column == 2 ? blue
                                : (row + column) % 2    ? green
                                                        : yellowGreen;
            const QRectF square(3 + 5 * column, 3 + 5 * row, 4, 4);
            p.fillRect(square, face);
            p.fillRect(QRectF(square.topLeft(), QSizeF(4, 0.5)), face.lighter(135));
            p.fillRect(QRectF(square.topLeft(), QSizeF(0.5, 4)), face.lighter(135));
        }
    }
}

void paintTick(QPainter& p) {
    p.setPen(QPen(QColor(0, 96, 0), 2.8, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(QPolygonF{{3.2, 9.2}, {7.2, 13.6}, {15, 3.6}});
}

// The program's icon keeps to the 16 VGA colours, so it is laid out in whole pixels and drawn
// without smoothing.
const QColor vgaBlack(0, 0, 0), vgaMaroon(128, 0, 0), vgaGreen(0, 128, 0), vgaOlive(128, 128, 0),
    vgaNavy(0, 0, 128), vgaYellow(255, 255, 0);

// 3 x 5 digits, one string per row, '#' lit. The 1 is two columns wide so that 10 to 15 fit a cell.
const std::array<std::array<const char*, 5>, 10> digitRows{{
    {"###", "#.#", "#.#", "#.#", "###"},
    {".#", "##", ".#", ".#", ".#"},
    {"###", "..#", "###", "#..", "###"},
    {"###", "..#", ".##", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"},
    {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"},
    {"###", "..#", "..#", "..#", "..#"},
    {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
}};

int digitWidth(int digit) {
    return int(std::strlen(digitRows[digit][0]));
}

bool lit(int digit, int column, int row) {
    return column >= 0 && row >= 0 && column < digitWidth(digit) && row < 5 &&
           digitRows[digit][row][column] == '#';
}

// At scale 1 each lit dot is a pixel. Larger, the dots are spread apart and joined by one-pixel
// strokes, which keeps the same letterforms but draws them finer, with a shadow to give them
// weight, where there is room for it.
void paintDigit(QImage& image, int digit, QPoint origin, int scale, const QColor& ink,
                const QColor& shadow, bool withShadow) {
    auto dot = [&](int x, int y, const QColor& colour) {
        image.setPixel(origin.x() + x, origin.y() + y, colour.rgb());
    };
    const int step = scale;
    for (int pass = withShadow ? 0 : 1; pass < 2; ++pass) {
        const int offset = pass == 0 ? 1 : 0;
        const QColor& colour = pass == 0 ? shadow : ink;
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < digitWidth(digit); ++column) {
                if (!lit(digit, column, row))
                    continue;
                const int x = column * step + offset, y = row * step + offset;
                dot(x, y, colour);
                for (int i = 1; i < step; ++i) {
                    if (lit(digit, column + 1, row))
                        dot(x + i, y, colour);
                    if (lit(digit, column, row + 1))
                        dot(x, y + i, colour);
                }
            }
        }
    }
}

// The board at `pixels` square: one-pixel grid lines at quarters (the last on the final pixel),
// so 32 gives lines at 0, 8, 16, 24 and 31 and cells of 7 pixels, the last row and column 6.
// Multiples of 32 are the 32-pixel layout at a whole scale, so those come out the same as the
// program's own icon. Numbers are drawn as large as the narrowest cell takes "15"; where even the
// smallest digits do not fit, each tile gets a yellow mark instead.
QImage boardIcon(int pixels) {
    const int scale = pixels % 32 == 0 ? pixels / 32 : 1;
    const int grid = pixels / scale;
    const std::array lines{0, grid / 4, grid / 2, 3 * grid / 4, grid - 1};
    QImage image = opaqueCanvas({grid, grid}, scale, vgaMaroon);
    // Widths in pixels at digit scale d: a digit of w dots spans (w - 1) * d + 1.
    auto span = [](int digit, int d) { return (digitWidth(digit) - 1) * d + 1; };
    auto numberWidth = [&](int d) { return span(1, d) + d + span(5, d); };
    const int narrowest = (lines[4] - lines[3] - 1) * scale;
    int digitScale = scale;
    bool shadow = scale > 1;
    if (pixels % 32 != 0) {
        digitScale = 0;
        while (numberWidth(digitScale + 1) <= narrowest && 4 * (digitScale + 1) + 1 <= narrowest)
            ++digitScale;
        // The shadow lies one pixel right of and below the digits.
        shadow =
            digitScale > 1 && numberWidth(digitScale) < narrowest && 4 * digitScale + 1 < narrowest;
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QRect cell(QPoint((lines[column] + 1) * scale, (lines[row] + 1) * scale),
                             QPoint(lines[column + 1] * scale - 1, lines[row + 1] * scale - 1));
            const int number = row * 4 + column + 1;
            if (number == 16) {
                const int check = std::max(1, cell.width() / 3);
                for (int y = 0; y < cell.height(); ++y)
                    for (int x = 0; x < cell.width(); ++x)
                        image.setPixel(cell.left() + x, cell.top() + y,
                                       ((x / check + y / check) % 2 ? vgaBlack : vgaGreen).rgb());
                continue;
            }
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    image.setPixel(x, y, vgaNavy.rgb());
            if (digitScale == 0) {
                const int mark = std::max(1, narrowest / 2);
                const QPoint corner(cell.left() + (cell.width() - mark) / 2,
                                    cell.top() + (cell.height() - mark) / 2);
                for (int y = 0; y < mark; ++y)
                    for (int x = 0; x < mark; ++x)
                        image.setPixel(corner.x() + x, corner.y() + y, vgaYellow.rgb());
                continue;
            }
            const int d = digitScale;
            const int tens = number / 10, units = number % 10;
            const int width = tens ? span(tens, d) + d + span(units, d) : span(units, d);
            const int height = 4 * d + 1;
            const QPoint origin(cell.left() + (cell.width() - width) / 2,
                                cell.top() + (cell.height() - height) / 2);
            if (tens)
                paintDigit(image, tens, origin, d, vgaYellow, vgaOlive, shadow);
            paintDigit(image, units, origin + QPoint(tens ? span(tens, d) + d : 0, 0), d, vgaYellow,
                       vgaOlive, shadow);
        }
    }
    return image;
}

QImage icon(int scale) {
    return boardIcon(32 * scale);
}

} // namespace

std::vector<Picture> glyphPictures() {
    auto onGround = [](const char* name, QSize size, QColor ground, void (*paint)(QPainter&)) {
        return Picture{name, size, [=](int s) { return glyph(size, s, ground, paint); }};
    };
    return {
        onGround("glyph_best", {18, 18}, silver, paintBest),
        onGround("glyph_about", {18, 18}, silver, paintAbout),
        onGround("glyph_hide", {18, 18}, white, paintHide),
        onGround("glyph_close", {18, 18}, white, paintClose),
        onGround("glyph_newgame", {20, 20}, QColor(0, 255, 255), paintNewGame),
        onGround("glyph_tick", {18, 18}, silver, paintTick),
        {"icon", {32, 32}, icon},
    };
}

std::vector<Picture> iconPictures() {
    std::vector<Picture> icons;
    for (int pixels : {16, 24, 32, 48, 64, 128, 256})
        icons.push_back({QString::number(pixels), {pixels, pixels}, [pixels](int) {
                             return boardIcon(pixels);
                         }});
    return icons;
}
