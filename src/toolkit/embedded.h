#pragma once
// The pictures compiled into the program as plain pixels, by resource path: made at build time
// from res/pictures, so that showing one decodes nothing.

#include <QImage>
#include <span>

namespace tk {

struct EmbeddedPicture {
    const char* path; // ":/res/pictures/name.png"
    int width;
    int height;
    QImage::Format format;
    const char* pixels; // rows padded to 32 bits
};

std::span<const EmbeddedPicture> embeddedPictures();

} // namespace tk
