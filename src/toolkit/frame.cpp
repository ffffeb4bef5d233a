#include "toolkit/frame.h"

#include <QWidget>
#include <stdexcept>

#include "toolkit/flatbutton.h"
#include "toolkit/picture.h"

namespace tk {
namespace {

template <class T> T* control(const QWidget& window, const char* name) {
    auto* c = window.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        throw std::logic_error(std::string("layout lacks ") + name);
    return c;
}

} // namespace

void copyFramePictures(const QWidget& from, QWidget& to) {
    for (const char* name : {"i_u", "i_l", "i_r", "i_d"})
        control<Picture>(to, name)->setPicture(control<Picture>(from, name)->picture());
}

void copyCloseGlyph(const QWidget& from, QWidget& to) {
    control<FlatButton>(to, "Close_B")->setGlyph(control<FlatButton>(from, "Close_B")->glyph());
}

} // namespace tk
