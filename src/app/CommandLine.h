#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the user asked for on the command line.
struct CommandLine {
    enum Answer { AskNo, AnswerYes, AnswerNo };

    QString dataDir;
    QString command;  // empty: start the window
    QStringList arguments;
    Answer answer = AskNo;
    bool help = false;
    bool version = false;
    QString error;  // usage error, exit status 2
};

CommandLine parseCommandLine(const QStringList &args);
QString usageText();
