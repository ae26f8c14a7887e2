/*
 * Records everything an operation reports, in the lists a test reads, and answers its questions
 * and file choices from queues the test fills beforehand.
 */
#include "RecordingInteraction.h"

void RecordingInteraction::setStatus(const QString &text)
{
    statuses << text;
    // The callback runs after the status is recorded, so it already sees it in statuses.
    if (onStatus)
        onStatus(text);
}

// Only the position is kept; the maximum is dropped.
void RecordingInteraction::setProgress(int, int position)
{
    progress << position;
}

void RecordingInteraction::showMessage(const QString &text)
{
    messages << text;
}

void RecordingInteraction::showError(const QString &text)
{
    errors << text;
}

bool RecordingInteraction::askYesNo(const QString &question)
{
    questions << question;
    // Answers are taken from the front. Once they run out every question gets false, and the
    // question is recorded either way.
    return answers.isEmpty() ? false : answers.takeFirst();
}

QString RecordingInteraction::chooseOpenFile(const QString &, const QString &)
{
    // Open and save dialogs share one queue of files; an empty queue gives an empty path, which
    // means cancelled.
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString RecordingInteraction::chooseSaveFile(const QString &, const QString &, const QString &)
{
    return files.isEmpty() ? QString() : files.takeFirst();
}
