#pragma once
// The pictures of res/pictures, built into the program as plain pixels (tools/pictures/
// embedpictures) and found by file name ("tile.png"): showing one wraps its pixels, nothing is
// decoded.

#include <QImage>
#include <QString>
#include <cstddef>
#include <span>

namespace tk {

struct StoredPicture {
    const char* name; // the file's name in res/pictures
    int width;
    int height;
    QImage::Format format; // rows padded to 32 bits
    const char* bytes;
    std::size_t size;
};

// Made by the build, sorted by name.
std::span<const StoredPicture> storedPictures();

// The picture of that name, exactly: no "@2x" lookup. Throws std::invalid_argument naming it when
// there is none, so that a mistyped name in a layout stops the start with that name.
QImage storedPicture(const QString& name);
// Whether there is a picture of that name.
bool hasStoredPicture(const QString& name);

} // namespace tk
