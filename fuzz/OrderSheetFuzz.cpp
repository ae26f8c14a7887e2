// An order prepared in a spreadsheet (.xls or .xlsx, told apart by content).
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::quickImportInput(data, size, QStringLiteral("zakaz.xls"));
    return 0;
}
