#pragma once

#include "core/TextCodec.h"
#include "price/PriceArchive.h"

#include <QStringList>

// One line of the distributor's price file: goods `name` under `code`, a
// pack of 10 at 12.50, not vital, with a bar code.
inline QString PriceArchiveLine(const QString &name, const QString &code)
{
    return QStringList{name,    code, "уп", "01.01.2028", "Фарм", "10", "12.50",         "10", " ",
                       "False", "0",  "1",  "D",          " ",    " ",  "4601234567890", " "}
        .join(';');
}

// The price archive as the server holds it: the lines in Windows-1251,
// CR LF between them, deflated.
inline QByteArray PriceArchiveOf(const QStringList &lines)
{
    return price::DeflateBytes(text::encode(text::joinCrLf(lines), Encoding::Windows1251));
}
