#pragma once
// What a screen reader sees of the toolkit's controls: a role, a name, the shown text, and a press
// that acts as a click.

namespace tk {

// Once, after the application object exists.
void installAccessibility();

} // namespace tk
