#include "ui/invoices/InvoiceExportDialog.h"

#include "core/Interaction.h"
#include "export/InvoiceExport.h"
#include "settings/PathKeys.h"
#include "settings/Settings.h"
#include "ui/common/SaveFolders.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>

std::optional<InvoiceExportChoice> chooseInvoiceExport(QWidget *parent, const QString &doc, Settings *settings)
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
    dialog.selectFile(settings ? savefolders::startPath(*settings, cfg::PathInvoiceExport, doc) : doc);
    // The workbook can also carry what the pharmacist set on the invoice; the
    // other files keep the columns other programs expect. The dialog is Qt's
    // own so that it can hold the option.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *retail =
        new QCheckBox(QStringLiteral("Добавить розничную цену, наценку и количество ценников (.xlsx)"), &dialog);
    retail->setObjectName(QStringLiteral("RetailColumnsCheckBox"));
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(retail, grid->rowCount(), 0, 1, grid->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    const QString selected = dialog.selectedNameFilter().simplified();
    qsizetype filter = -1;
    for (qsizetype i = 0; i < filters.size() && filter < 0; ++i)
        if (filters[i].simplified() == selected)
            filter = i;
    if (chosen.isEmpty() || filter < 0)
        return std::nullopt;
    if (settings)
        savefolders::remember(*settings, cfg::PathInvoiceExport, chosen);
    const invoices::ExportFormat format = invoices::exportChoices()[filter].format;
    return InvoiceExportChoice{format, chosen, format == invoices::ExportFormat::Xlsx && retail->isChecked()};
}

QString invoiceExportedText(const QString &written)
{
    return QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(written);
}

QString exportInvoiceWithDialog(QWidget *parent, Database &db, const QString &doc, Interaction &ui, Settings *settings)
{
    const std::optional<InvoiceExportChoice> choice = chooseInvoiceExport(parent, doc, settings);
    if (!choice)
        return {};
    const QString written = invoices::exportInvoice(db, doc, choice->format, choice->chosenName, ui, choice->retail);
    if (!written.isEmpty())
        ui.setFinalStatus(invoiceExportedText(written));
    return written;
}
