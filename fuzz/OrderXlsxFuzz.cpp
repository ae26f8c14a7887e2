// The parts of an .xlsx order: the zip's checksums keep a mutated part from
// ever reaching the XML readers, so the target packs the parts itself.
// Input: sheet, shared strings, workbook and its relations, separated by NUL
// bytes; a missing part is left out of the package.
#include "FuzzSupport.h"

#include "core/Clock.h"
#include "core/Interaction.h"
#include "db/Database.h"
#include "orders/QuickImport.h"

#include <QFile>
#include <QList>
#include <zip.h>

namespace {

const char *const kParts[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/workbook.xml",
                              "xl/_rels/workbook.xml.rels"};

void pack(const QString &path, const QList<QByteArray> &parts)
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    fuzz::require(zip != nullptr, "cannot create the package");
    for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(kParts)); ++i) {
        if (parts[i].isEmpty())
            continue;
        zipOpenNewFileInZip(zip, kParts[i], nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        zipWriteInFileInZip(zip, parts[i].constData(), unsigned(parts[i].size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilentInteraction ui;
    const FixedClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 7, 9)));
    fuzz::clearTables({"ordernow"});
    const QString path = fuzz::scratchDir() + QStringLiteral("/zakaz.xlsx");
    QFile::remove(path);
    pack(path, QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0'));
    const bool ok = fuzz::accepted([&] { orders::quickImport(fuzz::db(), path, clock, ui); });
    fuzz::require(ok || fuzz::rowCount("ordernow") == 0, "a refused workbook left lines in the current order");
    fuzz::require(!fuzz::db().inTransaction(), "the spreadsheet import left a transaction open");
    return 0;
}
