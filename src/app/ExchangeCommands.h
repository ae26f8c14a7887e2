#pragma once

#include <QString>
#include <functional>

struct CommandContext;
class ExchangeSession;

// Runs an exchange operation on a command-line session: the global
// --sftp-address and --sftp-port stand for the settings page's fields,
// --client/--branch are read when `takesClient`; prints the window title at the end. Exit
// status 0 when the operation returns true, 1 when not, 2 on a usage error.
int RunCliExchange(
    CommandContext &ctx, bool takesClient, const QString &usage,
    const std::function<bool(ExchangeSession &, const QString &client, const QString &branch)> &operation);

// servers [KEY=VALUE ...]: sets keys of [Servers] (passwords sealed), the
// choice of SFTP and of the direct server, and the distributor's OKPO code and
// line of [Documents], and lists them, passwords masked.
int runServers(CommandContext &ctx);
// configure --client CODE [--branch N]: the first configuration.
int runConfigure(CommandContext &ctx);
// connect: one session with the current settings and its session-start fetches.
int runConnect(CommandContext &ctx);
