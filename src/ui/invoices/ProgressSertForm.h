#pragma once

#include "certificates/CertificateJob.h"

#include <QWidget>

class QProgressBar;

// TProgressSertForm, "Прогресс загрузки сертификатов": the file arriving and
// the whole job, while certificate images are fetched. No close box.
class ProgressSertForm : public QWidget, public certificates::CertificateProgress {
    Q_OBJECT
public:
    explicit ProgressSertForm(QWidget *parent = nullptr);

    void currentFile(int percent) override;
    void wholeJob(int maximum, int position) override;
    void reset();

private:
    QProgressBar *m_file;
    QProgressBar *m_job;
};
