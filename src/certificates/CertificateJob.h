#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// Fetching the certificate images of a list of product codes: one request
// to the service per code, then every image in order, one page each.
namespace certificates
{

class CertificateHttp;

// What the progress window shows: the file arriving and the whole job.
class CertificateProgress
{
public:
    virtual ~CertificateProgress() = default;
    virtual void currentFile(int percent) = 0;
    virtual void wholeJob(int maximum, int position) = 0;
};

struct CertificateJobResult {
    bool ok = false;     // false: the job ended on an image, nothing is shown
    QList<QImage> pages; // in the order of the codes and of their answers
    QString message;     // for the user when !ok; empty for a failed download
    QStringList notes;   // codes that gave nothing and why, images that failed
};

// The service's address from the setting: the base address and "sert_json.php".
// Empty when no address is set.
QString certificateRequestUrl(const QString &serviceAddress);

// The codes of invoice `doc`, each once, by product name.
QStringList invoiceCertificateCodes(Database &db, const QString &doc);

// Runs the job against `requestUrl`. An answer that is not JSON (or a
// request that fails) gives no image for its code; the other codes go on.
// An image that cannot be fetched or read ends the job with no pages.
CertificateJobResult fetchCertificates(CertificateHttp &http, const QString &requestUrl, const QStringList &codes,
                                       CertificateProgress &progress);

} // namespace certificates
