#pragma once

#include "core/Interaction.h"

#include <QStringList>
#include <functional>

// Records everything an operation says and answers from a script.
class RecordingInteraction : public Interaction {
public:
    void setStatus(const QString &text) override;
    void setProgress(int maximum, int position) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    bool askYesNo(const QString &question) override;
    QString chooseOpenFile(const QString &caption, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &filter, const QString &suggestedName) override;

    QStringList statuses;
    QStringList messages;
    QStringList errors;
    QStringList questions;
    QList<int> progress;  // positions, in order
    // Answers given to questions in order; No once they run out.
    QList<bool> answers;
    QStringList files;  // answers to file choices in order; empty: cancelled
    // Runs after a status is recorded: what the user does meanwhile.
    std::function<void(const QString &)> onStatus;
};
