#pragma once

#include <QString>

// Pictures of certificates for the demo distributor's certificate service:
// "sert.jpg" (a declaration of conformity) and "sert.ppm" (a certificate,
// which the service offers as a GIF) in `directory`. Throws AppError.
namespace certificates {

void writeDemoCertificates(const QString &directory);

}  // namespace certificates
