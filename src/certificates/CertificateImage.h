#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace certificates {

// A certificate image as it arrived: a body beginning with "GIF" is a GIF
// picture, converted to a JPEG of quality 100; anything else must be a JPEG.
struct DecodedImage {
    QImage image;   // null on failure
    QString error;  // the message the user sees on failure
};

DecodedImage decodeCertificateImage(const QByteArray &body);

}  // namespace certificates
