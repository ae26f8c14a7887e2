#pragma once

#include <QString>
#include <QStringList>
#include <span>

class CliInteraction;

// What a headless command gets: the data directory (already the current
// directory), its own arguments, the interaction for the command line and the
// directory the command was run from (file names given by the user are
// relative to it).
struct CommandContext {
    QString dataDir;
    QStringList arguments;
    CliInteraction &ui;
    QString callerDir;
};

// One command of `veldana-client COMMAND`. run returns the exit status:
// 0 done, 1 the operation reported a failure, 2 usage error.
struct Command {
    const char *name;
    const char *usage;  // one or more lines for --help, in Russian
    int (*run)(CommandContext &);
};

std::span<const Command> commands();
