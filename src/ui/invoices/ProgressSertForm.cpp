/*
 * Shows a window with two progress bars. The current-file bar always runs from 0 to 100, and any
 * percent outside that range is clamped. The job bar takes its range from each `wholeJob` call.
 * `reset` puts both bars back to empty. The window flags give a title bar but no close box.
 */
#include "ui/invoices/ProgressSertForm.h"

#include <algorithm>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ProgressSertForm::ProgressSertForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_file(new QProgressBar(this)),
      m_job(new QProgressBar(this))
{
    setObjectName(QStringLiteral("TProgressSertForm"));
    setWindowTitle(QStringLiteral("Прогресс загрузки сертификатов"));
    m_file->setObjectName(QStringLiteral("FileProgress"));
    m_job->setObjectName(QStringLiteral("JobProgress"));
    m_file->setRange(0, 100);
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Загрузка текущего файла"), this));
    l->addWidget(m_file);
    l->addWidget(new QLabel(QStringLiteral("Общий прогресс"), this));
    l->addWidget(m_job);
    setMinimumWidth(380);
    reset();
}

void ProgressSertForm::currentFile(int percent)
{
    m_file->setValue(std::clamp(percent, 0, 100));
}

void ProgressSertForm::wholeJob(int maximum, int position)
{
    // A negative maximum becomes 0. A bar with range 0..0 shows a busy indicator instead of a
    // fill. A position outside the range leaves the current value unchanged.
    m_job->setRange(0, std::max(maximum, 0));
    m_job->setValue(position);
}

void ProgressSertForm::reset()
{
    m_file->setValue(0);
    // The range is 0..1 and not 0..0, so a reset bar shows as empty instead of busy.
    m_job->setRange(0, 1);
    m_job->setValue(0);
}
