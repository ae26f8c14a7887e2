#pragma once

#include <QByteArray>
#include <QStringList>

namespace certificates {

// What the service answered for one product code.
struct CertificateAnswer {
    bool valid = false;  // a JSON object
    int count = 0;       // "col", as a number or its text; 0 when missing or not a number
    QStringList links;   // "link_array", texts only
    // The addresses this code contributes: the first `count` links, never
    // more than the answer holds.
    QStringList images() const { return links.mid(0, qMax(0, qMin(count, int(links.size())))); }
};

CertificateAnswer parseCertificateAnswer(const QByteArray &json);

// The request's body: "code=" and the code, percent-encoded as form data.
QByteArray certificateRequestBody(const QString &code);

}  // namespace certificates
