#pragma once

#include "certificates/CertificateJob.h"

#include <QList>

class Database;
class Interaction;
class InvoicesPage;
class QWidget;
class Settings;
class WindowOperations;

// "Сертификат" on the invoices page: the certificates of the current line
// (lines mode) or, after a question, of every line of the current invoice of
// the list, fetched from the distributor's service and shown in a print
// preview, one image to a page.
void InvoiceCertificatesClick(InvoicesPage &page, Database &db, Settings &settings, Interaction &ui,
                              WindowOperations &operations);

// Fetches the certificates of `products` on a worker of `operations` (the
// progress window while the images arrive; "Отмена" stops the job and
// nothing is shown), then shows them in the preview. A service that does
// not answer is a message naming its address; an image that fails is named
// with its address in a message and the others are still shown. False when
// the job could not start (another operation runs).
bool PrintCertificates(WindowOperations &operations, QWidget *parent, Settings &settings, Interaction &ui,
                       const QList<certificates::CertificateProduct> &products);
