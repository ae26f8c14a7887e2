#include "CertificatePages.h"

#include <QSizeF>

namespace certificates
{

namespace
{

// The picture's box: 1050 high from (20, 20), and as wide as the page leaves
// with the same margin on the right, so a landscape picture is not cut off.
constexpr double kLeft = 20, kTop = 20, kWidth = documents::kA4Short - 2 * kLeft, kHeight = 1050;

} // namespace

documents::Document certificateDocument(const QList<QImage> &pages)
{
    documents::Document doc;
    doc.title = QStringLiteral("Сертификаты");
    for (const QImage &image : pages) {
        documents::ReportPage &page = doc.addPage(false);
        if (image.isNull() || image.width() == 0 || image.height() == 0)
            continue;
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
    if (doc.pages.isEmpty())
        doc.addPage(false);
    return doc;
}

} // namespace certificates
