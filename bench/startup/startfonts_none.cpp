// No thread: the first face asked for reads the font configuration and lists the faces.
#include "toolkit/startfonts.h"

namespace tk::startfonts {

void begin() {}

void appMade(const std::function<void()>& meanwhile) {
    meanwhile();
}

void appEnding() {}

} // namespace tk::startfonts
