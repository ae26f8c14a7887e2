#pragma once

struct CommandContext;

// certificates DOC [CODE] --pdf FILE: the quality certificates of one line
// (CODE) or of every line of invoice DOC, one page per image, into a PDF
// file (FILE relative to where the command was run).
int runCertificates(CommandContext &ctx);

// demo-certificates --out DIR: the pictures the demo certificate service serves.
int runDemoCertificates(CommandContext &ctx);
