#pragma once

#include <QString>

struct CommandContext;

// Database maintenance from the command line, for a scheduled backup (cron,
// a systemd timer) as much as by hand.
int runDbBackup(CommandContext &ctx);   // db-backup
int runDbRestore(CommandContext &ctx);  // db-restore FILE
int runDbCheck(CommandContext &ctx);    // db-check: check, and rebuild when damaged
int runDbCompact(CommandContext &ctx);  // db-compact

// The commands that start on a base.abs that does not open: they are the way back.
bool WorksOnDamagedDatabase(const QString &command);
