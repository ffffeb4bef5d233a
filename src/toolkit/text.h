#pragma once
// Names in list.dat are Windows-1251 bytes; this is the one place that converts them.

#include <QString>
#include <string>
#include <string_view>

namespace tk {

// Every byte decodes; 0x98, which Windows-1251 leaves undefined, shows as U+FFFD.
QString fromAnsi(std::string_view bytes);
// Characters Windows-1251 cannot store are dropped; callers keep them out beforehand.
std::string toAnsi(const QString& text);
bool isAnsi(QChar c);

} // namespace tk
