#pragma once

#include "core/Interaction.h"

// The command line's face: messages and status lines to stdout one per line,
// errors to stderr, questions answered by --yes / --no (No by default).
class CliInteraction : public Interaction {
public:
    explicit CliInteraction(bool answerYes) : m_yes(answerYes) {}

    void setStatus(const QString &text) override;
    void setProgress(int maximum, int position) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    bool askYesNo(const QString &question) override;
    QString chooseOpenFile(const QString &caption, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &filter, const QString &suggestedName) override;

    bool reportedError() const { return m_error; }

private:
    bool m_yes;
    bool m_error = false;
    QString m_lastStatus;
};
