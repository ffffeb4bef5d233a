/*
 * Mirrors the picture left to right through Qt 6.9's flipped().
 */
#include "pictures.h"

#include <utility>

QImage flippedLeftRight(QImage image) {
    return std::move(image).flipped(Qt::Horizontal);
}
