// Writes the pictures into a C++ source as plain pixels, found by file name, so that the program
// shows them without decoding them.
// Usage: embedpictures OUT.cpp [--every-scale NAME.png]... PICTURE.png...
//   --every-scale: a "@2x" picture that a screen of scale 1 reads as well.

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

struct Stored {
    QByteArray name;
    QImage image;
    QByteArray bytes; // the pixels
};

// Rows padded to whole 32-bit words, as QImage wants them.
QByteArray paddedRows(const QImage& image) {
    // The bytes of pixels rounded up to a multiple of 4: 18 pixels of RGB888 take 54 bytes, so the
    // row is 56; 18 of ARGB32 take 72 and need no padding.
    const qsizetype row = (image.width() * image.depth() / 8 + 3) / 4 * 4;
    // Zero-filled, and only pixel bytes are copied in, so the padding is the same on every run.
    QByteArray bytes(row * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), image.width() * image.depth() / 8,
                    bytes.data() + y * row);
    return bytes;
}

QByteArray literal(const QByteArray& bytes) {
    QByteArray text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % 32 == 0)
            text += i == 0 ? "    \"" : "\"\n    \"";
        // A hex escape ends at the next backslash or quote, so neighbouring bytes cannot run
        // together. The cast keeps bytes from 0x80 up positive; as signed chars they would print
        // with extra digits.
        text += QByteArray("\\x") + QByteArray::number(static_cast<uchar>(bytes[i]), 16);
    }
    return (bytes.isEmpty() ? QByteArray("    \"") : text) + "\"";
}

QByteArray formatName(const QImage& image) {
    return image.format() == QImage::Format_RGB888 ? "QImage::Format_RGB888"
                                                   : "QImage::Format_ARGB32_Premultiplied";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: embedpictures OUT.cpp [--every-scale NAME.png]... "
                             "PICTURE.png...\n");
        return 2;
    }
    std::vector<QByteArray> everyScale;
    std::vector<Stored> pictures;
    for (int i = 2; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--every-scale" && i + 1 < argc) {
            everyScale.push_back(argv[++i]);
            continue;
        }
        const QString path = QString::fromLocal8Bit(argv[i]);
        QImage image(path, "png");
        if (image.isNull()) {
            std::fprintf(stderr, "embedpictures: cannot read %s\n", argv[i]);
            return 1;
        }
        // What the screen takes: opaque pictures as RGB, others premultiplied.
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB888);
        pictures.push_back({QFileInfo(path).fileName().toUtf8(), image, paddedRows(image)});
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const Stored& a, const Stored& b) { return a.name < b.name; });

    // Every pixel in one run, those a screen of scale 1 reads first: the pages of the others are
    // then never read there, and stay out of memory.
    std::vector<std::size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto secondRun = [&](std::size_t i) {
        const QByteArray& name = pictures[i].name;
        return name.contains("@2x") &&
               std::find(everyScale.begin(), everyScale.end(), name) == everyScale.end();
    };
    std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return !secondRun(i); });
    std::vector<qsizetype> offset(pictures.size());
    QByteArray all;
    for (std::size_t i : order) {
        offset[i] = all.size();
        all += pictures[i].bytes;
    }

    QByteArray out = "// Made by embedpictures from res/pictures; not to be edited.\n"
                     "#include \"toolkit/pictures.h\"\n\nnamespace tk {\nnamespace {\n\n";
    out += "alignas(4) const char pixels[] =\n" + literal(all) + ";\n\n";
    out += "const StoredPicture table[] = {\n";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Stored& p = pictures[i];
        out += "    {\"" + p.name + "\", " + QByteArray::number(p.image.width()) + ", " +
               QByteArray::number(p.image.height()) + ", " + formatName(p.image) + ", pixels + " +
               QByteArray::number(offset[i]) + ", " + QByteArray::number(p.bytes.size()) + "},\n";
    }
    out += "};\n\n} // namespace\n\nstd::span<const StoredPicture> storedPictures() {\n"
           "    return table;\n}\n\n} // namespace tk\n";

    QFile target(QString::fromLocal8Bit(argv[1]));
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        target.write(out) != out.size() || !target.flush()) {
        std::fprintf(stderr, "embedpictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
