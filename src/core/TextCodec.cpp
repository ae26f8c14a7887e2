/*
 * Converts file bytes to and from text in UTF-8, UTF-16 and two Cyrillic single-byte code pages,
 * and splits and joins lines. When decoding, a byte-order mark at the start overrides the caller's
 * encoding; without one the caller's choice is used. The single-byte code pages are handled by
 * hand. Bytes below 0x80 map to themselves and the rest index a 128-entry table, which encoding
 * searches in reverse. toUtf8 turns those code pages straight into UTF-8 bytes, so large files
 * skip building a QString.
 */
#include "TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace {

// Upper halves (0x80..0xFF) of the two Cyrillic code pages.
constexpr std::array<char16_t, 128> kWindows1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C,
    0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A,
    0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9,
    0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

constexpr std::array<char16_t, 128> kCp866 = {
    // 0x80..0xAF: А..п
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0..0xDF: box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C,
    0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0..0xEF: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D,
    0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

// Any value other than Cp866 yields the Windows-1251 table; every caller here passes only one of
// the two single-byte encodings.
const std::array<char16_t, 128> &tableFor(Encoding e)
{
    return e == Encoding::Cp866 ? kCp866 : kWindows1251;
}

QString decodeSingleByte(const QByteArray &bytes, Encoding e)
{
    const auto &table = tableFor(e);
    QString out;
    // One byte always gives one UTF-16 unit, so the output is sized once and filled in place; for
    // example byte 0xC0 reads table[0xC0 - 0x80] = table[0x40], which is 0x0410.
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Bytes below 0x80 are ASCII and are the same in both code pages, so they skip the table.
        d[i] = b < 0x80 ? QChar(b) : QChar(table[b - 0x80]);
    }
    return out;
}

QByteArray encodeSingleByte(const QString &text, Encoding e)
{
    const auto &table = tableFor(e);
    QByteArray out;
    out.reserve(text.size());
    // Iteration is by UTF-16 unit, so a surrogate pair, which is in neither table, turns into two
    // '?' bytes.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 128; ++i) {
            // U+FFFD, the replacement character, is never mapped back even though the Windows-1251
            // table holds it, so it encodes as '?'; otherwise the first matching entry in this
            // 128-step linear search wins.
            if (table[size_t(i)] == u && u != 0xFFFD) {
                mapped = char(0x80 + i);
                break;
            }
        }
        out.append(mapped);
    }
    return out;
}

}  // namespace

namespace text {

// The UTF-8 mark is tested first, then both UTF-16 marks, and any of them beats the fallback; for
// example bytes FF FE 41 00 with fallback Windows1251 decode as UTF-16LE to "A".
QString decode(const QByteArray &bytes, Encoding fallback)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    switch (fallback) {
    case Encoding::Utf8:
        return QString::fromUtf8(bytes);
    case Encoding::Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes);
    case Encoding::Utf16BE:
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes);
    case Encoding::Windows1251:
    case Encoding::Cp866:
        return decodeSingleByte(bytes, fallback);
    }
    // Reached only for an Encoding value outside the enumerators, which gives an empty string.
    return {};
}

QByteArray toUtf8(const QByteArray &bytes, Encoding fallback)
{
    // Any byte-order mark, or a fallback that is not a single-byte code page, takes the general
    // path through decode; only unmarked Windows-1251 or CP866 input uses the table loop below.
    const bool bom = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (bom || (fallback != Encoding::Windows1251 && fallback != Encoding::Cp866)) {
        // Marked UTF-8 is returned with the mark cut off, without being checked or re-encoded.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            return bytes.mid(3);
        return decode(bytes, fallback).toUtf8();
    }
    const auto &table = tableFor(fallback);
    QByteArray out;
    // Most upper-half characters take two UTF-8 bytes, so twice the input size is reserved;
    // three-byte ones may still grow the buffer.
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out.append(ch);
            continue;
        }
        // Example: byte 0xC0 in Windows-1251 gives 0x0410, which is below 0x800, so it becomes
        // 0xC0|0x10 = D0 followed by 0x80|0x10 = 90.
        const char16_t u = table[b - 0x80];
        if (u < 0x800) {
            out.append(char(0xC0 | (u >> 6)));
            out.append(char(0x80 | (u & 0x3F)));
        } else {
            out.append(char(0xE0 | (u >> 12)));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

QByteArray encode(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case Encoding::Utf16BE:
        return QStringEncoder(QStringConverter::Utf16BE).encode(text);
    case Encoding::Windows1251:
    case Encoding::Cp866:
        return encodeSingleByte(text, encoding);
    }
    return {};
}

// CR LF counts as one break and a lone CR or LF as one each; "a\r\nb\n\nc" gives "a", "b", "",
// "c", and empty text gives an empty list.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            // Skipping the LF of a CR LF pair keeps it from ending a second, empty line.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Text without a final break still yields its last line; after a final break start equals n
    // and nothing is added.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// The returned views point into the caller's buffer and are valid only while that buffer lives.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.emplace_back(text.substr(start));
    return lines;
}

// Every line gets CR LF, the last included, so "a", "b" gives "a\r\nb\r\n", and an empty list
// gives empty text.
QString joinCrLf(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

}  // namespace text
