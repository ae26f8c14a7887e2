#pragma once

#include "core/AppError.h"
#include "orders/QuickImport.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

class Database;

// What every fuzz target shares: a Qt core application, one in-memory
// database per process with the start-up tables and a few goods in the
// price list, and a scratch directory in shared memory for parsers that
// read a file.
namespace fuzz {

Database &db();

// Empties the tables a parser writes, so that every input starts alike.
void clearTables(std::initializer_list<const char *> tables);
qint64 rowCount(const char *table);

// The scratch directory of this process, removed at exit.
const QString &scratchDir();
// Writes the input to `name` in the scratch directory; returns the path.
QString writeInput(const uint8_t *data, size_t size, const QString &name);

// Stops the run (libFuzzer keeps the input) when a promise of the parser
// does not hold, e.g. a refused file left rows behind.
void require(bool condition, const char *what);

// The quick import of an order file (the input written as `fileName`):
// whatever it says of the file, a refused one leaves no lines in the current
// order and no transaction open, and a file of which nothing was added stays.
void quickImportInput(const uint8_t *data, size_t size, const QString &fileName);

// Runs a parser; returns false when it refused the input with an AppError,
// the expected answer to a bad file. Anything else escapes and is a finding.
template <class F> bool accepted(F &&parse)
{
    try {
        parse();
        return true;
    } catch (const AppError &) {
        return false;
    }
}

}  // namespace fuzz
