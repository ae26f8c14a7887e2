/*
 * Carries out the window side of status, progress and message boxes for operations. beginOperation
 * records whether the operation runs on a worker. Only operations on this thread let events run
 * after status and progress changes. A status state tracks whether the operation left a running
 * text or a final one, so endOperation clears only the running kind and resets the bar.
 */
#include "ui/window/WindowInteraction.h"

#include "ui/common/SaveFolders.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <algorithm>

WindowInteraction::WindowInteraction(QWidget *window, QLabel *status, QProgressBar *progress)
    : m_window(window), m_status(status), m_progress(progress)
{
}

void WindowInteraction::setStatus(const QString &text)
{
    m_statusState = StatusState::Running;
    if (m_status)
        m_status->setText(text);
    letEventsRun();
}

void WindowInteraction::letEventsRun()
{
    // An operation on this thread: let the status line repaint.
    if (!m_onWorker)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WindowInteraction::setFinalStatus(const QString &text)
{
    setStatus(text);
    m_statusState = StatusState::Final;
}

void WindowInteraction::setProgress(int maximum, int position)
{
    showProgress(maximum, position);
    letEventsRun();
}

void WindowInteraction::showProgress(int maximum, int position)
{
    if (!m_progress)
        return;
    // A bar without a maximum would show the busy animation; operations mean
    // "nothing done yet" by it, which is an empty bar.
    if (maximum <= 0) {
        // With maximum 0 and position 5, the bar becomes range 0 to 100 with value 0.
        maximum = 100;
        position = 0;
    }
    m_progress->setRange(0, maximum);
    // A position past the end is held at the maximum: maximum 50 with position 70 shows 50.
    m_progress->setValue(std::clamp(position, 0, maximum));
}

void WindowInteraction::beginOperation(bool onWorker)
{
    m_statusState = StatusState::Untouched;
    m_onWorker = onWorker;
}

void WindowInteraction::endOperation()
{
    showProgress(100, 0);
    // Text set by setFinalStatus stays after the operation. Text from setStatus is cleared. If the
    // operation never set a status, the label is left as it was.
    if (m_statusState == StatusState::Running && m_status)
        m_status->clear();
    m_statusState = StatusState::Untouched;
    m_onWorker = false;
}

void WindowInteraction::showMessage(const QString &text)
{
    QMessageBox::information(m_window, QApplication::applicationDisplayName(), text);
}

void WindowInteraction::showError(const QString &text)
{
    QMessageBox::critical(m_window, QApplication::applicationDisplayName(), text);
}

bool WindowInteraction::askYesNo(const QString &question)
{
    // No is the default button, so pressing Enter answers No.
    return QMessageBox::question(m_window, QApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

QString WindowInteraction::chooseOpenFile(const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(m_window, caption, QString(), filter);
}

QString WindowInteraction::chooseSaveFile(const QString &caption, const QString &filter, const QString &suggestedName)
{
    // Without save-folder settings, the dialog opens at the suggested name as given, and nothing
    // is remembered.
    if (!m_settings)
        return QFileDialog::getSaveFileName(m_window, caption, suggestedName, filter);
    const SettingKey &kind = savefolders::kindOfCaption(caption);
    const QString chosen = QFileDialog::getSaveFileName(
        m_window, caption, savefolders::startPath(*m_settings, kind, suggestedName), filter);
    // The chosen path is passed back to be remembered even when the dialog was cancelled and it is
    // empty.
    savefolders::remember(*m_settings, kind, chosen);
    return chosen;
}
