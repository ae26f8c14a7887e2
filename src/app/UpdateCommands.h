#pragma once

struct CommandContext;

// update: "Обновление" of the service page; --yes/--no answer whether to
// take a new update module. Exit status 0 when the update module was started.
int runUpdate(CommandContext &ctx);
// update-sign SEED MODULE: the distributor's side, for the demo: signs
// MODULE with the Ed25519 key of SEED (a file of 32 bytes, raw or as hex or
// base64 text, with "#" comment lines) into MODULE.sig and prints the public key setting.
int runUpdateSign(CommandContext &ctx);
