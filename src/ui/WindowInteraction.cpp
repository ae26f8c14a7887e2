/*
 * Implements Interaction for a window. Status and progress go to the given label and bar when they
 * exist, while messages, errors and questions go to message boxes titled with the application
 * display name. File choices use file dialogs. The QPointer members become null when their widgets
 * are deleted.
 */
#include "WindowInteraction.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>

WindowInteraction::WindowInteraction(QWidget *window, QLabel *status, QProgressBar *progress)
    : m_window(window), m_status(status), m_progress(progress)
{
}

void WindowInteraction::setStatus(const QString &text)
{
    // Events are processed even with no label to update.
    if (m_status)
        m_status->setText(text);
    // Exchange runs on this thread: let the status line repaint.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WindowInteraction::setProgress(int maximum, int position)
{
    // Without a progress bar nothing happens, not even event processing.
    if (!m_progress)
        return;
    m_progress->setMaximum(maximum);
    m_progress->setValue(position);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
    // No is the default button, so pressing Enter answers no.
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
    // suggestedName is the dialog's starting name. A cancelled dialog returns an empty string.
    return QFileDialog::getSaveFileName(m_window, caption, suggestedName, filter);
}
