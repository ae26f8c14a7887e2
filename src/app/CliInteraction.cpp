/*
 * Implements Interaction for the terminal. Text goes out one line at a time, and a repeated status
 * line is dropped. Questions get the fixed --yes/--no answer, file choosers return empty, and
 * showError records that an error was shown.
 */
#include "CliInteraction.h"

#include <cstdio>

namespace {

// Flushing after each line keeps stdout and stderr in order when both are read together.
void line(FILE *to, const QString &text)
{
    std::fputs(text.toUtf8().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

}  // namespace

void CliInteraction::setStatus(const QString &text)
{
    if (text.isEmpty() || text == m_lastStatus)
        return;
    m_lastStatus = text;
    line(stdout, text);
}

void CliInteraction::setProgress(int, int) {}

void CliInteraction::showMessage(const QString &text)
{
    line(stdout, text);
}

void CliInteraction::showError(const QString &text)
{
    m_error = true;
    line(stderr, text);
}

bool CliInteraction::askYesNo(const QString &question)
{
    line(stdout, question + (m_yes ? QStringLiteral(" -> Да") : QStringLiteral(" -> Нет")));
    return m_yes;
}

QString CliInteraction::chooseOpenFile(const QString &, const QString &)
{
    return {};
}

QString CliInteraction::chooseSaveFile(const QString &, const QString &, const QString &)
{
    return {};
}
