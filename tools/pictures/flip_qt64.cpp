#include "pictures.h"

#include <utility>

// Before Qt 6.9, which names it flipped().
QImage flippedLeftRight(QImage image) {
    return std::move(image).mirrored(true, false);
}
