#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What the independent readers (python3-dbf, python3-xlrd) make of a file
// we wrote: mode "dbf", "xls" or "cfb" (the stream of a compound file).
// Fails the running test when the reader does.
QJsonObject readBack(const QString &mode, const QString &path);

// The names of a DBF report's fields, in order.
QStringList fieldNames(const QJsonObject &dbf);
