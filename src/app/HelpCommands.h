#pragma once

struct CommandContext;

// Help from the command line: a remote-help session, and the user guide.
int runHelpRemote(CommandContext &ctx);  // help-remote [--installer]
int runGuide(CommandContext &ctx);       // guide [--path]
