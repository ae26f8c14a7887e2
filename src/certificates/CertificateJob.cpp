/*
 * Fetches certificates in two passes. First, one POST per product collects image addresses,
 * resolved against the request URL. Then each address is fetched with GET, decoded, and turned
 * into a page carrying its product's caption. Progress covers only the second pass. A failed POST
 * ends the job with a message, while bad answers and bad images are only listed.
 */
#include "CertificateJob.h"

#include "CertificateAnswer.h"
#include "CertificateHttp.h"
#include "CertificateImage.h"
#include "db/Database.h"

#include <QSqlQuery>
#include <QUrl>

namespace certificates {

QString certificateRequestUrl(const QString &serviceAddress)
{
    const QString base = serviceAddress.trimmed();
    if (base.isEmpty())
        return {};
    return base + (base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + QStringLiteral("sert_json.php");
}

QStringList invoiceCertificateCodes(Database &db, const QString &doc)
{
    // The join keeps only codes with a margin row for this invoice. GROUP BY gives each code once,
    // and MIN(name) picks one name to sort by when a code's lines differ.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT s.code, MIN(s.name) AS n FROM Bills s INNER JOIN margin m ON "
                               "s.doc=m.doc AND s.code=m.code WHERE s.doc=:doc GROUP BY s.code ORDER BY n ASC"),
                {{QStringLiteral("doc"), doc}});
    QStringList codes;
    while (q.next())
        codes.append(q.value(0).toString());
    return codes;
}

QString CertificateJobResult::failedImagesMessage() const
{
    if (failedImages.isEmpty())
        return {};
    QString text = failedImages.join(QLatin1Char('\n'));
    // The closing sentence is added only when some images did succeed.
    if (!pages.isEmpty())
        text += QStringLiteral("\nОстальные сертификаты будут показаны.");
    return text;
}

CertificateJobResult fetchCertificates(CertificateHttp &http, const QString &requestUrl,
                                       const QList<CertificateProduct> &products, CertificateProgress &progress)
{
    CertificateJobResult result;
    struct Image {
        QString address;
        // Points into the caller's list, which outlives this call, so the caption can still be
        // read in the second pass.
        const CertificateProduct *product;
    };
    QList<Image> images;
    for (const CertificateProduct &product : products) {
        const HttpResult answer = http.post(requestUrl, certificateRequestBody(product.code));
        if (!answer.ok) {
            // The first unanswered request stops the job with ok false, dropping the addresses
            // gathered so far; no image is fetched.
            result.message = QStringLiteral("Служба сертификатов не ответила на запрос по коду %1: %2")
                                 .arg(product.code, answer.error);
            return result;
        }
        const CertificateAnswer parsed = parseCertificateAnswer(answer.body);
        if (!parsed.valid) {
            result.notes.append(QStringLiteral("%1: ответ службы сертификатов не JSON").arg(product.code));
            continue;
        }
        // A shortfall is noted, and images() then takes only the links that exist: a count of 3
        // with 2 links fetches 2.
        if (parsed.count > parsed.links.size())
            result.notes.append(QStringLiteral("%1: обещано изображений %2, адресов %3")
                                    .arg(product.code)
                                    .arg(parsed.count)
                                    .arg(parsed.links.size()));
        // Links are taken relative to the service, as a browser would.
        for (const QString &link : parsed.images())
            images.append(
                {QUrl(requestUrl).resolved(QUrl(link, QUrl::TolerantMode)).toString(QUrl::FullyEncoded), &product});
    }

    const int total = int(images.size());
    // The maximum is known only now. With no images the loop does not run, and the result is ok
    // with no pages.
    progress.wholeJob(total, 0);
    for (int i = 0; i < total; ++i) {
        const HttpResult image = http.get(images[i].address, [&progress](qint64 received, qint64 expected) {
            // A percentage is shown only when the length is known: 600 of 1200 bytes shows 50.
            if (expected > 0)
                progress.currentFile(int(received * 100 / expected));
        });
        if (!image.ok) {
            result.failedImages.append(
                QStringLiteral("Не удалось загрузить изображение сертификата: %1").arg(image.error));
        } else if (DecodedImage decoded = decodeCertificateImage(image.body); decoded.image.isNull()) {
            result.failedImages.append(QStringLiteral("%1: %2").arg(decoded.error, images[i].address));
        } else {
            result.pages.append({std::move(decoded.image), images[i].product->caption});
        }
        // Resets the file bar and advances the job bar by one, whether the image succeeded or not.
        progress.currentFile(0);
        progress.wholeJob(total, i + 1);
    }
    result.ok = true;
    return result;
}

}  // namespace certificates
