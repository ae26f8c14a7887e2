#pragma once

// The version text shown in the title, stored in config.version and compared
// with the distributor's version file.
inline constexpr const char *ProgramVersion = "1.9.45";
