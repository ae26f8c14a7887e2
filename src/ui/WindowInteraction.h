#pragma once

#include "core/Interaction.h"

#include <QPointer>

class QLabel;
class QProgressBar;
class QWidget;

// Operations started from the window talk to the user through the status
// bar, the progress bar and message boxes.
class WindowInteraction : public Interaction {
public:
    WindowInteraction(QWidget *window, QLabel *status, QProgressBar *progress);

    void setStatus(const QString &text) override;
    void setProgress(int maximum, int position) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    bool askYesNo(const QString &question) override;
    QString chooseOpenFile(const QString &caption, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &filter, const QString &suggestedName) override;

private:
    QPointer<QWidget> m_window;
    QPointer<QLabel> m_status;
    QPointer<QProgressBar> m_progress;
};
