/*
 * Turns a downloaded certificate body into a QImage. A GIF is decoded, re-encoded as a JPEG at
 * quality 100 and read back; a JPEG body is decoded directly; anything else is an error.
 */
#include "CertificateImage.h"

#include <QBuffer>
#include <QImageReader>

namespace certificates {

namespace {

QImage readAs(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The format is forced, so a body is never decoded as some other type that its content
    // suggests.
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

}  // namespace

DecodedImage decodeCertificateImage(const QByteArray &body)
{
    DecodedImage out;
    if (body.startsWith("GIF")) {
        const QImage gif = readAs(body, "gif");
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // A failure at any of the three steps (reading the GIF, saving the JPEG, reading the JPEG
        // back) gives the same message.
        if (gif.isNull() || !gif.save(&buffer, "JPEG", 100) || (out.image = readAs(jpeg, "jpeg")).isNull())
            out.error = QStringLiteral("Не удалось преобразовать GIF в JPEG");
        return out;
    }
    // Only a JPEG is taken as it is; the reader checks the picture's own marks.
    if (!body.startsWith("\xFF\xD8") || (out.image = readAs(body, "jpeg")).isNull())
        out.error = QStringLiteral("Не удалось загрузить изображение сертификата");
    return out;
}

}  // namespace certificates
