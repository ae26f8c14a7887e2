#include "ui/common/DocumentPreview.h"

#include "core/AppError.h"
#include "core/Interaction.h"
#include "documents/ReportRenderer.h"

#include <QAction>
#include <QToolBar>

namespace {

std::unique_ptr<QPrinter> printerFor(const documents::Document &doc)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(true);  // the documents place everything from the sheet's corner
    const bool landscape = !doc.pages.isEmpty() && doc.pages.first().landscape;
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    printer->setDocName(doc.title);
    return printer;
}

}  // namespace

DocumentPreview::DocumentPreview(documents::Document doc, Interaction &ui, QWidget *parent)
    : DocumentPreview(printerFor(doc), std::move(doc), ui, parent)
{
}

DocumentPreview::DocumentPreview(std::unique_ptr<QPrinter> printer, documents::Document doc, Interaction &ui,
                                 QWidget *parent)
    : QPrintPreviewDialog(printer.get(), parent), m_printer(std::move(printer)), m_doc(std::move(doc)), m_ui(ui)
{
    setObjectName(QStringLiteral("DocumentPreview"));
    setWindowTitle(m_doc.title);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) {
        try {
            documents::render(m_doc, *p);
        } catch (const AppError &e) {
            m_ui.showError(e.message());
        }
    });
    auto *save = new QAction(QStringLiteral("Сохранить в PDF"), this);
    save->setObjectName(QStringLiteral("SavePdfAction"));
    connect(save, &QAction::triggered, this, &DocumentPreview::savePdf);
    if (QToolBar *bar = findChild<QToolBar *>()) {
        bar->addSeparator();
        bar->addAction(save);
    }
    resize(1000, 760);
}

DocumentPreview::~DocumentPreview() = default;

void DocumentPreview::savePdf()
{
    const QString path = m_ui.chooseSaveFile(QStringLiteral("Сохранить в PDF"), QStringLiteral("PDF (*.pdf)"),
                                             m_doc.title + QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    try {
        documents::writePdf(m_doc, path);
    } catch (const AppError &e) {
        m_ui.showError(e.message());
    }
}

void ShowDocumentPreview(const documents::Document &doc, Interaction &ui, QWidget *parent, const QString &objectName)
{
    DocumentPreview preview(doc, ui, parent);
    if (!objectName.isEmpty())
        preview.setObjectName(objectName);
    preview.exec();
}
