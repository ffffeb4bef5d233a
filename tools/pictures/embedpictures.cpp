// Writes the pictures into a C++ source, found by file name: as plain pixels, so that the program
// shows them without decoding, or with --png as the files themselves, decoded when shown.
// Usage: embedpictures [--png] OUT.cpp PICTURE.png...

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Stored {
    QByteArray name;
    // With --png this supplies just the width and height for the table.
    QImage image;
    QByteArray bytes; // the pixels, or the file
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

QByteArray formatName(const QImage& image, bool png) {
    // Marks the stored bytes as a whole file and not as pixels.
    if (png)
        return "QImage::Format_Invalid";
    return image.format() == QImage::Format_RGB888 ? "QImage::Format_RGB888"
                                                   : "QImage::Format_ARGB32_Premultiplied";
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    // The option counts only as the first argument; first then indexes OUT.cpp, with the pictures
    // after it.
    const bool png = argc > 1 && std::strcmp(argv[1], "--png") == 0;
    if (png)
        ++first;
    if (argc < first + 1) {
        std::fprintf(stderr, "usage: embedpictures [--png] OUT.cpp PICTURE.png...\n");
        return 2;
    }
    std::vector<Stored> pictures;
    for (int i = first + 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QFile file(path);
        QImage image(path, "png");
        // The picture is decoded even with --png, since the table needs its size. A bad one stops
        // the run before the target is opened, so an earlier output stays as it was.
        if (image.isNull() || !file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "embedpictures: cannot read %s\n", argv[i]);
            return 1;
        }
        // What the screen takes: opaque pictures as RGB, others premultiplied.
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB888);
        pictures.push_back(
            {QFileInfo(path).fileName().toUtf8(), image, png ? file.readAll() : paddedRows(image)});
    }
    // Makes the order of the output independent of the argument order. Both loops below number the
    // pictures by it, so bytes3 belongs to the fourth table row.
    std::sort(pictures.begin(), pictures.end(),
              [](const Stored& a, const Stored& b) { return a.name < b.name; });

    QByteArray out = "// Made by embedpictures from res/pictures; not to be edited.\n"
                     "#include \"toolkit/pictures.h\"\n\nnamespace tk {\nnamespace {\n\n";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        out += "// " + pictures[i].name + "\nalignas(4) const char bytes" + QByteArray::number(i) +
               "[] =\n" + literal(pictures[i].bytes) + ";\n\n";
    }
    out += "const StoredPicture table[] = {\n";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Stored& p = pictures[i];
        out += "    {\"" + p.name + "\", " + QByteArray::number(p.image.width()) + ", " +
               QByteArray::number(p.image.height()) + ", " + formatName(p.image, png) + ", bytes" +
               QByteArray::number(i) + ", " + QByteArray::number(p.bytes.size()) + "},\n";
    }
    out += "};\n\n} // namespace\n\nstd::span<const StoredPicture> storedPictures() {\n"
           "    return table;\n}\n\n} // namespace tk\n";

    QFile target(QString::fromLocal8Bit(argv[first]));
    // A short write, or buffered data that cannot be flushed, counts as a failure too.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        target.write(out) != out.size() || !target.flush()) {
        std::fprintf(stderr, "embedpictures: cannot write %s\n", argv[first]);
        return 1;
    }
    return 0;
}
