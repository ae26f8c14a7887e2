#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// Fetching the certificate images of a list of product codes: one request
// to the service per code, then every image in order, one page each.
namespace certificates {

class CertificateHttp;

// What the progress window shows: the file arriving and the whole job.
class CertificateProgress {
public:
    virtual ~CertificateProgress() = default;
    virtual void currentFile(int percent) = 0;
    virtual void wholeJob(int maximum, int position) = 0;
};

// A product whose certificates are asked for, and the line its pages carry.
struct CertificateProduct {
    QString code;
    QString caption;  // product, series and invoice (certificateCaption)
};

// One certificate image and the caption of its product.
struct CertificatePage {
    QImage image;
    QString caption;
};

struct CertificateJobResult {
    bool ok = false;               // false: the service could not be asked, nothing to show
    QList<CertificatePage> pages;  // in the order of the products and of their answers
    QString message;               // why the job failed, naming the address
    QStringList failedImages;      // one line per image that could not be fetched or read, with its address
    QStringList notes;             // codes that gave nothing and why

    // The message about the failed images: each with its address and what
    // went wrong; the other images are still printed. Empty when none failed.
    QString failedImagesMessage() const;
};

// The service's address from the setting: the base address and "sert_json.php".
// Empty when no address is set.
QString certificateRequestUrl(const QString &serviceAddress);

// The codes of invoice `doc`, each once, by product name.
QStringList invoiceCertificateCodes(Database &db, const QString &doc);

// Runs the job against `requestUrl`. A request the service does not answer
// (no connection, an HTTP error) fails the job, naming the address. An answer
// that is not JSON gives no image for its code; the other codes go on. An
// image that cannot be fetched or read is left out and listed; the others
// still make their pages.
CertificateJobResult fetchCertificates(CertificateHttp &http, const QString &requestUrl,
                                       const QList<CertificateProduct> &products, CertificateProgress &progress);

}  // namespace certificates
