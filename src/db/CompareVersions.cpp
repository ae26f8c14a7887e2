/*
 * Compares versions by splitting the trimmed text at dots and comparing the parts as integers; a
 * part that is not a number counts as 0.
 */
#include "CompareVersions.h"

#include <QStringList>

namespace {

QStringList components(const QString &v)
{
    const QString t = v.trimmed();
    if (t.isEmpty())
        return {};
    return t.split(QLatin1Char('.'));
}

int number(const QString &component)
{
    bool ok = false;
    const int n = component.trimmed().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

int CompareVersions(const QString &a, const QString &b)
{
    if (a == b)
        return 0;
    const QStringList x = components(a);
    const QStringList y = components(b);
    // "1.9.45" against "1.10.0" gives -1 because 9 < 10, while "1.9" against "1.9.0" gives -2.
    if (x.size() != y.size())
        return -2;
    for (qsizetype i = 0; i < x.size(); ++i) {
        const int l = number(x[i]);
        const int r = number(y[i]);
        if (l > r)
            return 1;
        if (l < r)
            return -1;
    }
    return 0;
}
