/*
 * Lays the four frame pictures along a window's edges through alignEdges, and passes pictures and
 * the close glyph from one window to another.
 */
#include "toolkit/frame.h"

#include <vector>

#include "toolkit/align.h"
#include "toolkit/flatbutton.h"
#include "toolkit/picture.h"

namespace tk {

void alignFrame(const Frame& frame, QWidget* inside) {
    std::vector<Aligned> controls = {{frame.i_u, Side::Top},
                                     {frame.i_d, Side::Bottom},
                                     {frame.i_l, Side::Left},
                                     {frame.i_r, Side::Right}};
    // `inside` goes last, as it is to take only what the four sides leave.
    if (inside)
        controls.push_back({inside, Side::Client});
    alignEdges(controls);
}

void copyFramePictures(const Frame& from, const Frame& to) {
    // setPicture copies the pixels, so neither window shows later drawing on the other's frame.
    to.i_u->setPicture(from.i_u->picture());
    to.i_l->setPicture(from.i_l->picture());
    to.i_r->setPicture(from.i_r->picture());
    to.i_d->setPicture(from.i_d->picture());
}

void copyCloseGlyph(const FlatButton& from, FlatButton& to) {
    to.setGlyph(from.glyph());
}

} // namespace tk
