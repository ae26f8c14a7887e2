#pragma once

#include "CertificateJob.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// Which products of an invoice a certificate job asks for, and the caption
// each of their pages carries, so that a printed certificate can be matched
// to the goods on the shelf.
namespace certificates {

// "Анальгин таб. 500 мг №10 (код 200), серия A1 — накладная № ВФ-1 от
// 15.12.2026"; several series are listed ("серии A1, B2"), none are left out.
QString certificateCaption(const QString &name, const QString &code, const QStringList &series, const QString &doc,
                           const QDate &date);

// The products of invoice `doc` (invoiceCertificateCodes), or only `code`
// when one is given, each with its caption: its name, every series it has on
// the invoice, the invoice's number and date.
QList<CertificateProduct> invoiceCertificateProducts(Database &db, const QString &doc, const QString &code = {});

}  // namespace certificates
