#pragma once

#include <QString>
#include <QStringList>

// Everything an operation shows the user or asks: the window implements it
// with the status bar and message boxes, the command line with stdout/stderr,
// tests with a script of answers.
class Interaction {
public:
    virtual ~Interaction() = default;

    virtual void setStatus(const QString &text) = 0;
    // The text an operation ends with ("Ваш прайс обновлен на ..."). What an
    // operation shows with setStatus is a running state, which the window
    // clears when the operation ends; a final text stays.
    virtual void setFinalStatus(const QString &text) { setStatus(text); }
    virtual void setProgress(int maximum, int position) = 0;
    virtual void showMessage(const QString &text) = 0;
    virtual void showError(const QString &text) = 0;
    virtual bool askYesNo(const QString &question) = 0;
    // Empty result: the user cancelled.
    virtual QString chooseOpenFile(const QString &caption, const QString &filter) = 0;
    virtual QString chooseSaveFile(const QString &caption, const QString &filter, const QString &suggestedName) = 0;
};

// Says nothing and answers No; for operations run where nobody watches.
class SilentInteraction : public Interaction {
public:
    void setStatus(const QString &) override {}
    void setProgress(int, int) override {}
    void showMessage(const QString &) override {}
    void showError(const QString &) override {}
    bool askYesNo(const QString &) override { return false; }
    QString chooseOpenFile(const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
};
