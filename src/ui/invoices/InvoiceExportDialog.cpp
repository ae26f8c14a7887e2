#include "ui/invoices/InvoiceExportDialog.h"

#include "export/InvoiceExport.h"

#include <QFileDialog>

QString exportInvoiceWithDialog(QWidget *parent, Database &db, const QString &doc, Interaction &ui)
{
    QStringList filters;
    for (const invoices::ExportChoice &c : invoices::exportChoices())
        filters << QStringLiteral("%1 (%2)").arg(c.label, c.pattern);

    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The extension is appended after the choice, so the typed name is never
    // the file written: asking about overwriting it would ask about the wrong file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    dialog.selectFile(doc);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    const QString selected = dialog.selectedNameFilter().simplified();
    qsizetype filter = -1;
    for (qsizetype i = 0; i < filters.size() && filter < 0; ++i)
        if (filters[i].simplified() == selected)
            filter = i;
    if (chosen.isEmpty() || filter < 0)
        return {};
    return invoices::exportInvoice(db, doc, invoices::exportChoices()[filter].format, chosen, ui);
}
