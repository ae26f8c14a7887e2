/*
 * Runs the external Python reader on a file we wrote and parses its standard output as one JSON
 * object. A nonzero exit code or invalid JSON is recorded as a non-fatal test failure.
 */
#include "ReadBack.h"

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

QJsonObject readBack(const QString &mode, const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELDANA_READ_EXPORT), mode, path});
    p.waitForFinished(120000);
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    // After a failed parse this is an empty object, so callers' later checks fail rather than
    // crash.
    return doc.object();
}

QStringList fieldNames(const QJsonObject &dbf)
{
    QStringList names;
    for (const QJsonValue &f : dbf[QStringLiteral("fields")].toArray())
        names << f[QStringLiteral("name")].toString();
    return names;
}
