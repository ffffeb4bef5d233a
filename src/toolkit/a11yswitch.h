#pragma once
// The desktop's accessibility switch, followed while the program runs: a screen reader started
// after the program turns the switch on, and the program then joins the accessibility bus. Qt 6.4
// reads the switch only when it starts.

namespace tk {

// Once, after the application object exists and before any window is made. Costs no round trip
// to the session bus: the watch is a match rule sent without waiting for its answer.
void followAccessibilitySwitch();

} // namespace tk
