#pragma once

#include <QFile>
#include <QString>

// A file that only carries data between two steps of one operation: an
// archive before it is inflated, an entry on its way to the server. It is
// removed when the scope that owns it ends, whatever the outcome, unless it
// is kept on purpose because it holds data not stored anywhere else yet (the
// caller then names it to the user).
class WorkFile {
public:
    explicit WorkFile(QString path) : m_path(std::move(path)) {}
    ~WorkFile()
    {
        if (!m_kept)
            QFile::remove(m_path);
    }
    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    const QString &path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};
