#pragma once
// The installed faces found beside the start, in a thread of their own (startfonts_thread.cpp), or
// by the first face asked for (the benchmarks' build without the thread). Only Application calls
// these, in this order.

#include <functional>

namespace tk::startfonts {

// Before the application object exists.
void begin();
// Once it exists. `meanwhile` runs while no thread but Qt's own reads the environment.
void appMade(const std::function<void()>& meanwhile);
// Before it goes.
void appEnding();

} // namespace tk::startfonts
