#pragma once
// What a screen reader sees of the toolkit's controls: a role, a name, the shown text, and a press
// that acts as a click.

class QWidget;

namespace tk {

// Once, after the application object exists.
void installAccessibility();

// Tells a screen reader that the text a control shows has changed, when it has since last told.
void announceTextChange(QWidget& control);

} // namespace tk
