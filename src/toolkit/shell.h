#pragma once

#include <QString>

namespace tk {

// Asks the desktop to open a URL ("mailto:..." starts the mail program); the result is ignored.
void shellOpen(const QString& url);

} // namespace tk
