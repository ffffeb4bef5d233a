#include "toolkit/a11yswitch.h"

namespace tk {

void followAccessibilitySwitch() {} // Qt 6.5 and later follow the switch themselves

} // namespace tk
