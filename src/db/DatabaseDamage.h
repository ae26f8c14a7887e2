#pragma once

#include "core/AppError.h"

// The database file itself is damaged: the engine finds it malformed or not a
// database at all. Other failures (a locked file, a full disk) are plain
// AppErrors; this one is answered by restoring or repairing the file.
class DatabaseDamaged : public AppError {
public:
    using AppError::AppError;
};

// True for the engine's result codes (primary or extended) that mean damage.
inline bool IsDamageCode(int code)
{
    const int primary = code & 0xff;
    return primary == 11 /* SQLITE_CORRUPT */ || primary == 26 /* SQLITE_NOTADB */;
}
