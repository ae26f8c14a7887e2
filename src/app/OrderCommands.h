#pragma once

struct CommandContext;

// order-send [--memo ТЕКСТ]: sends the current order (with --yes).
int runOrderSend(CommandContext &ctx);
// rejections-fetch: fetches and imports the client's rejection files.
int runRejectionsFetch(CommandContext &ctx);
// poll [--sftp-address АДРЕС]: one run of the background status poller.
int runPoll(CommandContext &ctx);
