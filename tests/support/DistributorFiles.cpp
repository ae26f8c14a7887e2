/*
 * Builds the byte contents of a distributor's rejection and invoice files from a list of goods.
 * Lines are joined with CR LF and encoded in Windows-1251.
 */
#include "DistributorFiles.h"

#include "core/TextCodec.h"
#include "demo/InvoiceGenerator.h"

// Uses goods[0] to goods[lines-1], so the list must hold at least `lines` entries. Each line is
// tab-separated, with a fixed date, price and quantities and a series "S" plus the line index, for
// example S0, S1.
QByteArray RejectionFileBytes(const QString &doc, const std::vector<price::PriceLine> &goods, int lines)
{
    QStringList out;
    for (int l = 0; l < lines; ++l)
        out << QStringList{doc,
                           goods[size_t(l)].code,
                           QStringLiteral("05.12.2026"),
                           goods[size_t(l)].name,
                           goods[size_t(l)].producer,
                           QStringLiteral("S%1").arg(l),
                           QStringLiteral("12.50"),
                           QStringLiteral("2"),
                           QStringLiteral("5")}
                   .join(QLatin1Char('\t'));
    return text::encode(text::joinCrLf(out), Encoding::Windows1251);
}

// Fixed header values make the output depend only on doc, goods, lines and seed, which
// GenerateInvoiceLines uses to choose the lines.
QByteArray InvoiceFileBytes(const QString &doc, const std::vector<price::PriceLine> &goods, int lines, quint32 seed)
{
    invoices::InvoiceHeader h;
    h.doc = doc;
    h.date = QDate(2026, 12, 5);
    h.contract = QStringLiteral("Д-114/25");
    h.contractDate = QDate(2025, 1, 9);
    h.supplier = QStringLiteral("Вельдана");
    h.filial = QStringLiteral("Аптека 1");
    return text::encode(text::joinCrLf(invoices::GenerateInvoiceLines(h, goods, lines, seed)), Encoding::Windows1251);
}
