#pragma once

#include <QString>

// The noun form that goes with a count in Russian: 1 сообщение, 2 сообщения,
// 5 сообщений, 11 сообщений, 21 сообщение.
QString pluralForm(qint64 count, const QString &one, const QString &few, const QString &many);
// The count followed by its noun: "2 сообщения".
QString countOf(qint64 count, const QString &one, const QString &few, const QString &many);
