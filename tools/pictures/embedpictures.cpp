// Writes pictures into a C++ source as plain pixels, so that the program shows them without
// decoding a PNG at start-up. Each is found by its resource path, ":/res/pictures/" and its file
// name. Usage: embedpictures OUT.cpp PICTURE.png...

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Embedded {
    QByteArray path;
    QImage image;
};

// Rows padded to whole 32-bit words, as QImage wants them.
QByteArray pixelLiteral(const QImage& image) {
    QByteArray text;
    const qsizetype row = (image.width() * image.depth() / 8 + 3) / 4 * 4;
    QByteArray bytes(row * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), image.width() * image.depth() / 8,
                    bytes.data() + y * row);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % 32 == 0)
            text += i == 0 ? "    \"" : "\"\n    \"";
        text += QByteArray("\\x") + QByteArray::number(static_cast<uchar>(bytes[i]), 16);
    }
    return text + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: embedpictures OUT.cpp PICTURE.png...\n");
        return 2;
    }
    std::vector<Embedded> pictures;
    for (int i = 2; i < argc; ++i) {
        const QString file = QString::fromLocal8Bit(argv[i]);
        QImage image(file, "png");
        if (image.isNull()) {
            std::fprintf(stderr, "embedpictures: cannot read %s\n", argv[i]);
            return 1;
        }
        // What the screen takes: opaque pictures as RGB, others premultiplied.
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB888);
        pictures.push_back({":/res/pictures/" + QFileInfo(file).fileName().toUtf8(), image});
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const Embedded& a, const Embedded& b) { return a.path < b.path; });

    QByteArray out = "// Made by embedpictures from res/pictures; not to be edited.\n"
                     "#include \"toolkit/embedded.h\"\n\nnamespace tk {\nnamespace {\n\n";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        out += "// " + pictures[i].path + "\nalignas(4) const char pixels" + QByteArray::number(i) +
               "[] =\n" + pixelLiteral(pictures[i].image) + ";\n\n";
    }
    out += "const EmbeddedPicture table[] = {\n";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QImage& image = pictures[i].image;
        out += "    {\"" + pictures[i].path + "\", " + QByteArray::number(image.width()) + ", " +
               QByteArray::number(image.height()) + ", " +
               (image.format() == QImage::Format_RGB888 ? "QImage::Format_RGB888"
                                                        : "QImage::Format_ARGB32_Premultiplied") +
               ", pixels" + QByteArray::number(i) + "},\n";
    }
    out += "};\n\n} // namespace\n\nstd::span<const EmbeddedPicture> embeddedPictures() {\n"
           "    return table;\n}\n\n} // namespace tk\n";

    QFile target(QString::fromLocal8Bit(argv[1]));
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        target.write(out) != out.size() || !target.flush()) {
        std::fprintf(stderr, "embedpictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
