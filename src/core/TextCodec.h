#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

// The code pages files from the distributor and for other programs use.
// "ANSI" is Windows-1251, "OEM" is CP866.
enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1251, Cp866 };

namespace text {

// Decodes a file's bytes: a UTF-8 or UTF-16 byte-order mark selects that
// encoding (and is dropped), otherwise `fallback` is used.
QString decode(const QByteArray &bytes, Encoding fallback = Encoding::Windows1251);

// As decode, but straight to UTF-8 bytes (a single-byte code page goes
// through a table, without an intermediate QString): for large files.
QByteArray toUtf8(const QByteArray &bytes, Encoding fallback = Encoding::Windows1251);

// Encodes without a byte-order mark; characters the code page lacks become '?'.
QByteArray encode(const QString &text, Encoding encoding);

// Splits at CR LF, LF or CR. A final line break does not add an empty line.
QStringList splitLines(const QString &text);

// The same on UTF-8 bytes, as views into them.
std::vector<std::string_view> splitLines(std::string_view text);

// Joins lines for a file meant for the server: every line ends in CR LF.
QString joinCrLf(const QStringList &lines);

}  // namespace text
