#pragma once

#include <QWidget>

class QProgressBar;

// TProgressSertForm, "Прогресс загрузки сертификатов": the file arriving and
// the whole job, while certificate images are fetched on a worker. No close
// box: the window's "Отмена" stops the job.
class ProgressSertForm : public QWidget {
    Q_OBJECT
public:
    explicit ProgressSertForm(QWidget *parent = nullptr);

    void currentFile(int percent);
    void wholeJob(int maximum, int position);
    void reset();

private:
    QProgressBar *m_file;
    QProgressBar *m_job;
};
