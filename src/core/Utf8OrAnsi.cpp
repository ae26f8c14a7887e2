/*
 * Keeps a strict UTF-8 decode, minus a leading mark, when no byte was invalid; otherwise falls
 * back to Windows-1251.
 */
#include "Utf8OrAnsi.h"

#include "TextCodec.h"

#include <QStringDecoder>

namespace text {

QString decodeUtf8OrAnsi(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return decode(bytes, Encoding::Windows1251);  // a UTF-16 mark still decides there
}

}  // namespace text
