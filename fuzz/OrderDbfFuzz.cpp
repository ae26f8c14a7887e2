// An order prepared in another program as a DBF table.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::quickImportInput(data, size, QStringLiteral("zakaz.dbf"));
    return 0;
}
