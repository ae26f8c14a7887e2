/*
 * Builds invoice file contents for tests: InvoiceLine holds the TAB-separated fields of one line
 * with realistic defaults that a test overrides by index, and InvoiceFile joins lines with CR LF
 * and encodes them as Windows-1251. Tests chain set() calls on default lines, so each case differs
 * from a valid line only in the fields it is about.
 */
#pragma once

#include "core/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// One line of an invoice file as a distributor writes it: 31 TAB-separated
// fields with plausible values; a test changes the fields it is about.
struct InvoiceLine {
    // The default sum 210.00 equals the default price 105.00 times quantity 2. The name ends with
    // the code, so lines for different products differ by name too.
    InvoiceLine(const QString &doc, const QString &code, const QString &sum = QStringLiteral("210.00"))
    {
        f = QStringList{doc,
                        code,
                        QStringLiteral("05.03.2024"),
                        QStringLiteral("Аспирин Кардио табл. 100мг №28 ") + code,
                        QStringLiteral("Байер АГ (Германия)"),
                        QStringLiteral("105.00"),
                        QStringLiteral("2"),
                        sum,
                        QStringLiteral("01.06.2027"),
                        QStringLiteral("4601234567890"),
                        QStringLiteral("A123456"),
                        QStringLiteral("ЕАЭС N RU Д-RU.РА01.В.12345/24"),
                        QStringLiteral("92.40"),
                        QStringLiteral("1"),
                        QStringLiteral("95.00"),
                        QStringLiteral("86.36"),
                        QStringLiteral("95.45"),
                        QStringLiteral("10"),
                        QStringLiteral("19.09"),
                        QStringLiteral("190.91"),
                        QStringLiteral(" "),
                        QStringLiteral(" "),
                        QStringLiteral(" "),
                        QStringLiteral("10130010/150126/0012345/1"),
                        QStringLiteral("Д-114/25"),
                        QStringLiteral("09.01.2025"),
                        QStringLiteral("05.03.2024"),
                        QStringLiteral("04.04.2024"),
                        QStringLiteral("Вельдана"),
                        QStringLiteral("Центральный филиал"),
                        QStringLiteral("Германия")};
    }
    // Returns the line itself, so changes chain, as in InvoiceLine(...).set(2, ...).set(3, ...).
    InvoiceLine &set(int field, const QString &value)
    {
        f[field] = value;
        return *this;
    }
    QString text() const { return f.join(QLatin1Char('\t')); }

    // Public so a test can also shorten the list, for example to build a line with a field
    // missing.
    QStringList f;
};

// The file of an invoice in the distributor's code page with CR LF.
inline QByteArray InvoiceFile(const QList<InvoiceLine> &lines)
{
    QStringList texts;
    for (const InvoiceLine &l : lines)
        texts << l.text();
    // Each line's text is joined with CR LF and the result is encoded in the Windows-1251 code
    // page.
    return text::encode(text::joinCrLf(texts), Encoding::Windows1251);
}
