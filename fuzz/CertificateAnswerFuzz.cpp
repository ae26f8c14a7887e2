// The certificate service's JSON answer.
#include "FuzzSupport.h"

#include "certificates/CertificateAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto answer =
        certificates::parseCertificateAnswer(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QStringList images = answer.images();
    // Images never outnumber the links, nor the count, with a negative count taken as 0; for
    // example, a count of -2 allows no images.
    fuzz::require(images.size() <= answer.links.size() && images.size() <= qMax(answer.count, 0),
                  "more images than the answer holds");
    return 0;
}
