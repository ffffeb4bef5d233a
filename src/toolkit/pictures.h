#pragma once
// The pictures of res/pictures, built into the program and found by file name ("tile.png"). The
// build stores them one of two ways, chosen in src/toolkit/CMakeLists.txt: as plain pixels, which
// showing wraps without decoding, or as the PNG files, decoded when shown.

#include <QImage>
#include <QString>
#include <cstddef>
#include <span>

namespace tk {

struct StoredPicture {
    const char* name; // the file's name in res/pictures
    int width;
    int height;
    // Of the pixels, rows padded to 32 bits; Format_Invalid when the bytes are the PNG file.
    QImage::Format format;
    const char* bytes;
    std::size_t size;
};

// Made by the build (tools/pictures/embedpictures), sorted by name.
std::span<const StoredPicture> storedPictures();

// The picture of that name, exactly: no "@2x" lookup. Throws std::invalid_argument naming it when
// there is none, so that a mistyped name in a layout stops the start with that name.
QImage storedPicture(const QString& name);
// Whether there is a picture of that name.
bool hasStoredPicture(const QString& name);

} // namespace tk
