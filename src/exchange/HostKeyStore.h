#pragma once

#include <QString>

// The SFTP servers' key fingerprints, one per address and port, in a small
// text file of the data directory: "[host]:port SHA256:...". The first key a
// server shows is kept; a different key later means the server is not the
// one we talked to before, and the connection is refused.
class HostKeyStore {
public:
    enum Verdict { Unknown, Match, Changed };

    explicit HostKeyStore(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    Verdict check(const QString &host, int port, const QString &fingerprint) const;
    // Throws AppError when the file cannot be written.
    void remember(const QString &host, int port, const QString &fingerprint);

private:
    QString stored(const QString &entry) const;

    QString m_path;
};
