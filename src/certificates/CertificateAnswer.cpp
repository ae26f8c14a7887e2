/*
 * Parses the certificate service's JSON answer for one product code, and builds the form body that
 * asks for that code.
 */
#include "CertificateAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace certificates {

CertificateAnswer parseCertificateAnswer(const QByteArray &json)
{
    CertificateAnswer answer;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Malformed JSON or a non-object leaves valid false, with count 0 and no links.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return answer;
    answer.valid = true;
    const QJsonObject o = doc.object();
    const QJsonValue col = o.value(QStringLiteral("col"));
    if (col.isDouble()) {
        const double d = col.toDouble();
        // A numeric "col" outside 0..1e6 counts as 0, and a fraction is truncated: 2.9 gives 2.
        answer.count = d >= 0 && d <= 1e6 ? int(d) : 0;
    } else if (col.isString()) {
        bool ok = false;
        const int n = col.toString().trimmed().toInt(&ok);
        // As text, only a whole positive number counts: " 3 " gives 3, while "-1" or "3.5" gives
        // 0.
        answer.count = ok && n > 0 ? n : 0;
    }
    for (const QJsonValue &v : o.value(QStringLiteral("link_array")).toArray())
        if (v.isString())
            answer.links.append(v.toString());
    return answer;
}

QByteArray certificateRequestBody(const QString &code)
{
    return QByteArrayLiteral("code=") + QUrl::toPercentEncoding(code);
}

}  // namespace certificates
