#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the user asked for on the command line.
struct CommandLine {
    enum Answer { AskNo, AnswerYes, AnswerNo };

    QString dataDir;
    QString command;        // empty: start the window
    QStringList arguments;  // the command's own, global options taken out
    // "Адрес" and "SFTP-порт" of the settings page for this run.
    std::optional<QString> sftpAddress;
    std::optional<QString> sftpPort;
    Answer answer = AskNo;
    // Started by the user's timers: waits for the window (or another run) to
    // leave the data directory for lockWaitSeconds, logs a wait or a skip,
    // and tells the desktop what arrived.
    bool scheduled = false;
    int lockWaitSeconds = 120;
    bool help = false;
    bool version = false;
    QString error;  // usage error, exit status 2
};

CommandLine parseCommandLine(const QStringList &args);
QString usageText();
