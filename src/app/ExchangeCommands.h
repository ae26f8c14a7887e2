#pragma once

struct CommandContext;

// servers [KEY=VALUE ...]: sets keys of [Servers] (passwords sealed) and
// the choice of SFTP and of the direct server, and lists them, passwords masked.
int runServers(CommandContext &ctx);
// configure --client CODE [--branch N]: the first configuration.
int runConfigure(CommandContext &ctx);
// connect: one session with the current settings and its session-start fetches.
int runConnect(CommandContext &ctx);
