#pragma once

#include "service/ScheduledRun.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

class CliInteraction;
class Workspace;

// What a headless command gets: the installation, opened the way a window
// start opens it; its own arguments; the global exchange options; and the
// interaction for the command line.
struct CommandContext {
    Workspace &ws;
    QString dataDir;    // already the current directory
    QString callerDir;  // where the user ran the command
    QStringList arguments;
    std::optional<QString> sftpAddress;
    std::optional<QString> sftpPort;
    CliInteraction &ui;
    // What the command received, for the desktop notice of a scheduled run.
    schedule::Arrivals arrivals = {};

    // A path given on the command line, relative to where the user ran the
    // command rather than to the data directory.
    QString callerPath(const QString &path) const;
    // False, having said "Накладная … не найдена", when no invoice `doc` is
    // stored: a mistyped number must not print or price an empty document.
    bool invoiceStored(const QString &doc) const;
};

// One command of `veldana-client COMMAND`. run returns the exit status:
// 0 done, 1 the operation reported a failure, 2 usage error.
struct Command {
    const char *name;
    const char *usage;  // one or more lines for --help, in Russian
    int (*run)(CommandContext &);
};

std::span<const Command> commands();
