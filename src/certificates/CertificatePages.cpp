#include "CertificatePages.h"

#include "core/AppError.h"
#include "export/TargetFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace certificates
{

namespace
{

// The picture object's place on the page, in report units of 1/96 inch: 1050
// high from (20, 20), and as wide as the page leaves with the same margin on
// the right (the page is 794 wide), so a landscape picture is not cut off.
constexpr double kLeft = 20, kTop = 20, kWidth = 794 - 2 * 20, kHeight = 1050;

} // namespace

void paintCertificatePages(QPagedPaintDevice &device, const QList<QImage> &pages)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&device);
    if (!painter.isActive())
        throw AppError(QStringLiteral("Не удалось начать печать сертификатов"));
    // Report units to device pixels.
    const double scale = device.logicalDpiX() / 96.0;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        const QImage &image = pages[i];
        const QRectF frame(kLeft * scale, kTop * scale, kWidth * scale, kHeight * scale);
        painter.fillRect(frame, Qt::white);
        if (image.isNull() || image.width() == 0 || image.height() == 0)
            continue;
        QSizeF size = image.size();
        size.scale(frame.size(), Qt::KeepAspectRatio);
        const QRectF target(frame.topLeft(), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }
    painter.end();
}

void writeCertificatePdf(const QString &path, const QList<QImage> &pages)
{
    exporting::TargetFile target(path, QStringLiteral(".pdf"));
    {
        QPdfWriter pdf(target.temporaryPath());
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Сертификаты"));
        paintCertificatePages(pdf, pages);
    }
    target.commit();
}

} // namespace certificates
