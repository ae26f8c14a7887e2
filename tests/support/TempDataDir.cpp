/*
 * Gives each test its own temporary directory, with whole-file reads and writes by name.
 */
#include "TempDataDir.h"

#include <QFile>
#include <stdexcept>

TempDataDir::TempDataDir()
{
    // Throws rather than running a test against a directory that does not exist.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary directory");
}

void TempDataDir::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    // A failed open or a short write throws.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray TempDataDir::read(const QString &name) const
{
    QFile f(file(name));
    // A missing or unreadable file gives empty bytes, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
