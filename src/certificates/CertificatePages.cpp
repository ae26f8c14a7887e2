#include "CertificatePages.h"

#include <QSizeF>

namespace certificates {

namespace {

// The picture's box: 1050 high from (20, 20), and as wide as the page leaves
// with the same margin on the right, so a landscape picture is not cut off.
constexpr double kLeft = 20, kTop = 20, kWidth = documents::kA4Short - 2 * kLeft, kHeight = 1050;
// The caption under the box: two lines of a long name still end 5 mm above
// the sheet's edge.
constexpr double kCaptionTop = kTop + kHeight + 4, kCaptionHeight = 30, kCaptionFont = 9;

}  // namespace

documents::Document certificateDocument(const QList<CertificatePage> &pages)
{
    documents::Document doc;
    doc.title = QStringLiteral("Сертификаты");
    for (const CertificatePage &certificate : pages) {
        documents::ReportPage &page = doc.addPage(false);
        const QImage &image = certificate.image;
        if (!image.isNull() && image.width() > 0 && image.height() > 0) {
            QSizeF size = image.size();
            size.scale(kWidth, kHeight, Qt::KeepAspectRatio);
            documents::ReportObject picture;
            picture.kind = documents::ObjectKind::Picture;
            picture.left = kLeft;
            picture.top = kTop;
            picture.width = size.width();
            picture.height = size.height();
            picture.picture = image;
            page.objects.append(picture);
        }
        if (!certificate.caption.isEmpty()) {
            documents::ReportObject caption;
            caption.left = kLeft;
            caption.top = kCaptionTop;
            caption.width = kWidth;
            caption.height = kCaptionHeight;
            caption.fontSize = kCaptionFont;
            caption.text = certificate.caption;
            page.objects.append(caption);
        }
    }
    if (doc.pages.isEmpty())
        doc.addPage(false);
    return doc;
}

}  // namespace certificates
