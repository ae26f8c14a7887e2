#include "ui/common/DocumentPreview.h"

#include "core/AppError.h"
#include "core/FileNames.h"
#include "core/Interaction.h"
#include "ui/common/DocumentPrinting.h"
#include "ui/common/ScreenFit.h"
#include "documents/ReportRenderer.h"

#include <QAction>
#include <QDir>
#include <QToolBar>

DocumentPreview::DocumentPreview(documents::Document doc, Settings &settings, Interaction &ui, QWidget *parent)
    : DocumentPreview(DocumentPrinter(doc, RememberedPrinter(settings)), std::move(doc), settings, ui, parent)
{
}

DocumentPreview::DocumentPreview(std::unique_ptr<QPrinter> printer, documents::Document doc, Settings &settings,
                                 Interaction &ui, QWidget *parent)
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
    // The preview closes accepted once the document went to a printer.
    connect(this, &QDialog::accepted, this, [this, &settings] { RememberPrinter(settings, *m_printer); });
    ResizeWithinScreen(this, QSize(1000, 760));
}

DocumentPreview::~DocumentPreview() = default;

void DocumentPreview::savePdf()
{
    const QString chosen = m_ui.chooseSaveFile(QStringLiteral("Сохранить в PDF"), QStringLiteral("PDF (*.pdf)"),
                                               m_doc.title + QStringLiteral(".pdf"));
    if (chosen.isEmpty())
        return;
    const QString path = withExtension(chosen, QStringLiteral(".pdf"));
    try {
        documents::writePdf(m_doc, path);
        m_ui.setFinalStatus(QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(path));
    } catch (const AppError &e) {
        m_ui.showError(e.message());
    }
}

void ShowDocumentPreview(const documents::Document &doc, Settings &settings, Interaction &ui, QWidget *parent,
                         const QString &objectName)
{
    DocumentPreview preview(doc, settings, ui, parent);
    if (!objectName.isEmpty())
        preview.setObjectName(objectName);
    preview.exec();
}
