/*
 * Finds built-in pictures by binary search on their names; the existence test and the loader share
 * that search, so a missing name gives false from one and an exception from the other.
 */
#include "toolkit/pictures.h"

#include <algorithm>
#include <stdexcept>

namespace tk {

namespace {

const StoredPicture* find(const QString& name) {
    const QByteArray key = name.toUtf8();
    const std::span<const StoredPicture> all = storedPictures();
    const auto at = std::lower_bound(
        all.begin(), all.end(), key,
        [](const StoredPicture& p, const QByteArray& k) { return k > QByteArray(p.name); });
    // For an absent name the search stops at the next greater one or at the end, hence both
    // checks.
    return at != all.end() && key == at->name ? &*at : nullptr;
}

} // namespace

bool hasStoredPicture(const QString& name) {
    return find(name) != nullptr;
}

QImage storedPicture(const QString& name) {
    const StoredPicture* p = find(name);
    if (!p)
        throw std::invalid_argument("no picture \"" + name.toStdString() + "\" in res/pictures");
    // Any format but RGB888 counts as 4 bytes a pixel; an RGB888 row 5 pixels wide takes 15 bytes,
    // padded to 16.
    const int bytesPerPixel = p->format == QImage::Format_RGB888 ? 3 : 4;
    // Over the built-in pixels: whoever keeps it takes a copy.
    return QImage(reinterpret_cast<const uchar*>(p->bytes), p->width, p->height,
                  (p->width * bytesPerPixel + 3) / 4 * 4, p->format);
}

} // namespace tk
