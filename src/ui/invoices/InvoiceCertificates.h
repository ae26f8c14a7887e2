#pragma once

#include "certificates/CertificateJob.h"

#include <QList>

class Database;
class Interaction;
class InvoicesPage;
class QWidget;
class Settings;

// "Сертификат" on the invoices page: the certificates of the current line
// (lines mode) or, after a question, of every line of the current invoice of
// the list, fetched from the distributor's service and shown in a print
// preview, one image to a page.
void InvoiceCertificatesClick(InvoicesPage &page, Database &db, Settings &settings, Interaction &ui);

// Fetches and shows the certificates of `products` (the progress window
// while the images arrive, then the preview). A service that does not answer
// is a message naming its address; an image that fails is named with its
// address in a message and the others are still shown.
void PrintCertificates(QWidget *parent, Settings &settings, Interaction &ui,
                       const QList<certificates::CertificateProduct> &products);
