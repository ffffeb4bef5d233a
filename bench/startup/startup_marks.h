#pragma once
// Timing marks for a bench-only build of the program's start-up: each mark prints the time since
// the one before it; the first painted frame ends the list.

class QWidget;

namespace startup_marks {

void mark(const char* step);
// Marks the end of the first paint of this window, once the event loop has flushed it.
void watchFirstPaint(QWidget& window);

} // namespace startup_marks

#define TAMLO_MARK(step) startup_marks::mark(step)
#define TAMLO_WATCH_FIRST_PAINT(window) startup_marks::watchFirstPaint(window)
