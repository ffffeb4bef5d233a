#include "pictures.h"

#include <array>
#include <utility>

// The frame and band are stretched across the window, so each is one colour per line across the
// stretch and only its profile matters.

namespace {

const QColor paleKhaki(234, 238, 180);
const QColor khaki(200, 199, 109);

// Top and bottom strip: a thin highlight, khaki face, then darkening into the shadowed lower edge.
const std::array topProfile{
    Stop{0, paleKhaki},
    Stop{1, paleKhaki},
    Stop{2.5, QColor(222, 224, 152)},
    Stop{6, khaki},
    Stop{13, QColor(190, 184, 98)},
    Stop{20, QColor(157, 135, 74)},
    Stop{26, QColor(122, 96, 52)},
    Stop{27, QColor(116, 90, 48)},
};

// Side strip from the window's outer edge inwards: a dark edge catching light, then falling away.
const std::array sideProfile{
    Stop{0, QColor(72, 56, 30)},    Stop{1, QColor(72, 56, 30)},    Stop{2, QColor(170, 162, 100)},
    Stop{3.5, paleKhaki},           Stop{5, QColor(224, 226, 158)}, Stop{9, khaki},
    Stop{14, QColor(168, 152, 84)}, Stop{18, QColor(124, 96, 52)},  Stop{19, QColor(92, 68, 36)},
    Stop{20, QColor(84, 62, 32)},
};

// The band under the top strip: out of a dark groove, up to khaki, over into orange, and a dark
// lip.
const std::array bandProfile{
    Stop{0, QColor(58, 45, 24)},    Stop{1, QColor(58, 45, 24)},
    Stop{2.5, QColor(88, 67, 36)},  Stop{12, QColor(124, 98, 52)},
    Stop{21, QColor(170, 156, 86)}, Stop{28.5, khaki},
    Stop{33, QColor(214, 168, 90)}, Stop{38, QColor(221, 138, 78)},
    Stop{52, QColor(230, 165, 89)}, Stop{54.5, QColor(206, 136, 70)},
    Stop{56, QColor(72, 48, 24)},   Stop{57, QColor(72, 48, 24)},
};

} // namespace

std::vector<Picture> stripPictures() {
    auto strip = [](const char* name, QSize size, std::span<const Stop> profile,
                    Qt::Orientation along, bool mirrored = false) {
        return Picture{name, size, [=](int s) {
                           QImage image = gradientStrip(size, s, profile, along);
                           return mirrored ? flippedLeftRight(std::move(image)) : image;
                       }};
    };
    return {
        strip("frame_top", {6, 27}, topProfile, Qt::Vertical),
        strip("frame_left", {20, 6}, sideProfile, Qt::Horizontal),
        strip("frame_right", {20, 6}, sideProfile, Qt::Horizontal, true),
        strip("band", {20, 57}, bandProfile, Qt::Vertical),
    };
}
