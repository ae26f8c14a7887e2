#pragma once

#include <QByteArray>
#include <QString>

namespace text {

// Text whose encoding nobody states (a file the user picked, a name on a
// server, an older settings file): a byte-order mark decides; otherwise valid
// UTF-8 is taken as UTF-8, anything else as Windows-1251, where Cyrillic text
// practically never passes for UTF-8.
QString decodeUtf8OrAnsi(const QByteArray &bytes);

}  // namespace text
