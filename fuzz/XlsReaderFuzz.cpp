// The .xls reader (compound file and BIFF records) in memory, without the
// import around it: the fast way through every record kind.
#include "FuzzSupport.h"

#include "export/XlsReader.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::accepted([&] {
        exporting::readXlsSheet(file, [](int row, int column, const QVariant &value) {
            fuzz::require(row >= 0 && row <= 0xFFFF && column >= 0 && column <= 0xFFFF + 0x3FFF,
                          "a cell outside any sheet");
            fuzz::require(value.isValid(), "a cell without a value");
        });
    });
    return 0;
}
