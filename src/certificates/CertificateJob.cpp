#include "CertificateJob.h"

#include "CertificateAnswer.h"
#include "CertificateHttp.h"
#include "CertificateImage.h"
#include "db/Database.h"

#include <QSqlQuery>
#include <QUrl>

namespace certificates
{

QString certificateRequestUrl(const QString &serviceAddress)
{
    const QString base = serviceAddress.trimmed();
    if (base.isEmpty())
        return {};
    return base + (base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + QStringLiteral("sert_json.php");
}

QStringList invoiceCertificateCodes(Database &db, const QString &doc)
{
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT s.code, MIN(s.name) AS n FROM Bills s INNER JOIN margin m ON "
                               "s.doc=m.doc AND s.code=m.code WHERE s.doc=:doc GROUP BY s.code ORDER BY n ASC"),
                {{QStringLiteral("doc"), doc}});
    QStringList codes;
    while (q.next())
        codes.append(q.value(0).toString());
    return codes;
}

CertificateJobResult fetchCertificates(CertificateHttp &http, const QString &requestUrl, const QStringList &codes,
                                       CertificateProgress &progress)
{
    CertificateJobResult result;
    QStringList addresses;
    for (const QString &code : codes) {
        const HttpResult answer = http.post(requestUrl, certificateRequestBody(code));
        if (!answer.ok) {
            result.notes.append(QStringLiteral("%1: %2").arg(code, answer.error));
            continue;
        }
        const CertificateAnswer parsed = parseCertificateAnswer(answer.body);
        if (!parsed.valid) {
            result.notes.append(QStringLiteral("%1: ответ службы сертификатов не JSON").arg(code));
            continue;
        }
        if (parsed.count > parsed.links.size())
            result.notes.append(QStringLiteral("%1: обещано изображений %2, адресов %3")
                                    .arg(code)
                                    .arg(parsed.count)
                                    .arg(parsed.links.size()));
        // Links are taken relative to the service, as a browser would.
        for (const QString &link : parsed.images())
            addresses.append(QUrl(requestUrl).resolved(QUrl(link, QUrl::TolerantMode)).toString(QUrl::FullyEncoded));
    }

    const int total = int(addresses.size());
    progress.wholeJob(total, 0);
    for (int i = 0; i < total; ++i) {
        const HttpResult image = http.get(addresses[i], [&progress](qint64 received, qint64 expected) {
            if (expected > 0)
                progress.currentFile(int(received * 100 / expected));
        });
        if (!image.ok) {
            result.notes.append(image.error);
            result.pages.clear();
            return result;
        }
        DecodedImage decoded = decodeCertificateImage(image.body);
        if (decoded.image.isNull()) {
            result.message = decoded.error;
            result.notes.append(QStringLiteral("%1: %2").arg(addresses[i], decoded.error));
            result.pages.clear();
            return result;
        }
        result.pages.append(std::move(decoded.image));
        progress.currentFile(0);
        progress.wholeJob(total, i + 1);
    }
    result.ok = true;
    return result;
}

} // namespace certificates
