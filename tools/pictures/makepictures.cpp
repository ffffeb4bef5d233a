// Draws every picture the program shows into a folder, at scale 1 (name.png) and 2 (name@2x.png).
// With --sheet it instead lays the pictures found in a folder out on one contact sheet to look at.

#include "pictures.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>

namespace {

// The icons are not in this list. writePictures() puts them in a folder of their own, and the
// contact sheet, which walks this list too, does not show them.
std::vector<Picture> allPictures() {
    std::vector<Picture> pictures;
    for (auto&& group : {stripPictures(), tilePictures(), glyphPictures()})
        pictures.insert(pictures.end(), group.begin(), group.end());
    return pictures;
}

QString fileName(const Picture& picture, int scale) {
    return picture.name + (scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale)) + ".png";
}

bool writePicture(const Picture& picture, int scale, const QString& path) {
    // RGB888 has no alpha channel, so every file is opaque and a ground meant to be see-through
    // must be keyed out after loading, as keyedOut() does.
    const QImage image = picture.draw(scale).convertToFormat(QImage::Format_RGB888);
    // A 50x50 picture at scale 2 must come out as 100x100 pixels. Nothing is written when the size
    // differs.
    if (image.size() != picture.size * scale) {
        std::fprintf(stderr, "makepictures: %s came out the wrong size\n", qPrintable(path));
        return false;
    }
    QImageWriter writer(path, "png");
    if (!writer.write(image)) {
        std::fprintf(stderr, "makepictures: %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// The program's pictures at scale 1 and 2, and the desktop's icons in hicolor/SIZE.png.
bool writePictures(const QString& folder) {
    const QString icons = QDir(folder).filePath(QStringLiteral("hicolor"));
    // mkpath() makes the missing parents too, so this one call also creates the output folder
    // itself.
    if (!QDir().mkpath(icons)) {
        std::fprintf(stderr, "makepictures: cannot make %s\n", qPrintable(icons));
        return false;
    }
    for (const Picture& picture : allPictures())
        for (int scale : {1, 2})
            if (!writePicture(picture, scale, QDir(folder).filePath(fileName(picture, scale))))
                return false;
    // An icon is drawn at its final size and named after it, so it needs no second scale: one
    // named 48 goes to hicolor/48.png.
    for (const Picture& picture : iconPictures())
        if (!writePicture(picture, 1, QDir(icons).filePath(picture.name + ".png")))
            return false;
    return true;
}

QImage enlarged(const QImage& image, int factor) {
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// What a button shows: the glyph with every pixel of its lower-left colour made transparent.
QImage keyedOut(const QImage& glyph) {
    QImage keyed = glyph.convertToFormat(QImage::Format_ARGB32);
    // The lower-left pixel has to belong to the ground. The comparison is exact, so it relies on
    // the hard edges flattenOnto() leaves; a blended edge pixel would stay behind as a fringe.
    const QRgb ground = keyed.pixel(0, keyed.height() - 1);
    for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x)
            if (keyed.pixel(x, y) == ground)
                keyed.setPixel(x, y, 0);
    return keyed;
}

// A rough window in the pictures' own proportions, to judge them stretched and side by side.
QImage mockWindow(const QString& folder, int scale) {
    // A file that cannot be read gives a null image without a message here. writeSheet() calls
    // this only after it has read each picture in its list.
    auto load = [&](const QString& name) {
        return QImage(QDir(folder).filePath(name + (scale == 1 ? "" : "@2x") + ".png"));
    };
    const int width = 300, height = 330;
    QImage window(QSize(width, height) * scale, QImage::Format_RGB32);
    window.fill(QColor(0, 0, 128));
    QPainter p(&window);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // From here on coordinates are in units of scale 1, so the same numbers fill twice as many
    // pixels each way at scale 2.
    p.scale(scale, scale);
    p.drawImage(QRectF(0, 0, width, 25), load("frame_top"));
    p.drawImage(QRectF(0, height - 25, width, 25), load("frame_top"));
    p.drawImage(QRectF(0, 25, 18, height - 50), load("frame_left"));
    p.drawImage(QRectF(width - 18, 25, 18, height - 50), load("frame_right"));
    p.drawImage(QRectF(32, 25, 236, 33), load("band"));
    QFont font;
    font.setBold(true);
    font.setPixelSize(27);
    p.setFont(font);
    for (int i = 0; i < 16; ++i) {
        // The cells are 50 wide and 55 apart. Cell 5 is column 1, row 1, which puts it at x = 95,
        // y = 118.
        const QRectF cell(40 + 55 * (i % 4), 66 + 55 * (i / 4) - 3, 50, 50);
        // The order of the tests matters: 15 is also a multiple of 3 and would turn into a home
        // tile if the empty square were not picked first.
        const char* face = i == 15 ? "empty" : i == 5 ? "pressed" : i % 3 == 0 ? "home" : "tile";
        p.drawImage(cell, load(face));
        if (i != 15)
            p.drawText(cell, Qt::AlignCenter, QString::number(i + 1));
    }
    const char* glyphs[] = {"glyph_newgame", "glyph_best", "glyph_about",
                            "glyph_tick",    "glyph_hide", "glyph_close"};
    for (int i = 0; i < 6; ++i) {
        const QRectF button(40 + 26 * i, 30, 24, 24);
        p.fillRect(button, QColor(212, 208, 200));
        const QImage glyph = keyedOut(load(glyphs[i]));
        // The glyph's size is in real pixels, so it is divided by the scale to fit the painter's
        // units, then halved to centre it: 32 pixels at scale 2 cover 16 units and start 8 left of
        // the centre.
        p.drawImage(QRectF(button.center() - QPointF(glyph.width(), glyph.height()) / scale / 2,
                           QSizeF(glyph.size()) / scale),
                    glyph);
    }
    p.fillRect(QRectF(210, 28, 90, 59), Qt::black);
    p.drawImage(QRectF(212, 30, 86, 55), load("logo"));
    return window;
}

// Each picture at scale 1 and 2, enlarged four times without smoothing so single pixels show,
// followed by the mock window at both scales.
bool writeSheet(const QString& sheetPath, const QString& folder) {
    constexpr int zoom = 4, gap = 16, label = 18, sheetWidth = 1800;
    struct Cell {
        QString caption;
        QImage image;
    };
    std::vector<Cell> cells;
    for (const Picture& picture : allPictures()) {
        for (int scale : {1, 2}) {
            const QString name = fileName(picture, scale);
            QImage image(QDir(folder).filePath(name));
            if (image.isNull()) {
                std::fprintf(stderr, "makepictures: cannot read %s in %s\n", qPrintable(name),
                             qPrintable(folder));
                return false;
            }
            // Qt reads "@2x" in a file name as a device pixel ratio; here every pixel is to show.
            image.setDevicePixelRatio(1);
            // A wrong size is only marked in the caption, so the picture can still be looked at;
            // an unreadable file stops the sheet.
            const QSize expected = picture.size * scale;
            const QString caption =
                QStringLiteral("%1 %2x%3%4")
                    .arg(name)
                    .arg(image.width())
                    .arg(image.height())
                    .arg(image.size() == expected ? QString() : QStringLiteral(" WRONG SIZE"));
            cells.push_back({caption, enlarged(image, zoom)});
        }
    }
    // Both windows end up 600x660 on the sheet, 300x330 doubled and 300x330 drawn at scale 2, so
    // they can be compared directly.
    cells.push_back({"window at scale 1, shown 2x", enlarged(mockWindow(folder, 1), 2)});
    cells.push_back({"window at scale 2", mockWindow(folder, 2)});

    // Lay the cells out in rows, wrapping at the sheet's width.
    std::vector<QPoint> places;
    int x = gap, y = gap, rowHeight = 0;
    for (const Cell& cell : cells) {
        // The first cell of a row never wraps, even if it is wider than the sheet; otherwise it
        // would leave an empty row above it.
        if (x > gap && x + cell.image.width() > sheetWidth) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        places.emplace_back(x, y);
        // Narrow pictures still take 200 pixels to leave room for the caption: frame_top at scale
        // 1 is only 24 wide when enlarged.
        x += std::max(cell.image.width(), 200) + gap;
        rowHeight = std::max(rowHeight, cell.image.height() + label);
    }
    // y is still the top of the last row, so that row's height is added here.
    QImage sheet(sheetWidth, y + rowHeight + gap, QImage::Format_RGB32);
    sheet.fill(QColor(96, 96, 104));
    QPainter p(&sheet);
    p.setPen(Qt::white);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The point given to drawText() is the text's baseline, which lies 13 pixels down in the
        // 18 kept free above the image.
        p.drawText(places[i] + QPoint(0, 13), cells[i].caption);
        p.drawImage(places[i] + QPoint(0, label), cells[i].image);
    }
    p.end();
    if (!sheet.save(sheetPath, "png")) {
        std::fprintf(stderr, "makepictures: cannot write %s\n", qPrintable(sheetPath));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // Drawing needs no screen; fonts only serve the sheet's captions.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is constructed, so the variable has to be set
    // before it.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A lone argument starting with two dashes is not taken for a folder, so a mistyped option
    // prints the usage and returns 2. A run that fails returns 1.
    if (args.size() == 2 && !args[1].startsWith("--"))
        return writePictures(args[1]) ? 0 : 1;
    if (args.size() == 4 && args[1] == "--sheet")
        return writeSheet(args[2], args[3]) ? 0 : 1;
    std::fprintf(stderr, "usage: makepictures FOLDER\n"
                         "       makepictures --sheet SHEET.png FOLDER\n");
    return 2;
}
