#include "ui/common/DocumentPreview.h"

#include "core/AppError.h"
#include "core/FileNames.h"
#include "core/Interaction.h"
#include "core/ThreadRelay.h"
#include "ui/common/DocumentPrinting.h"
#include "ui/common/ScreenFit.h"
#include "documents/ReportRenderer.h"
#include "ui/window/WindowOperations.h"

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QProgressDialog>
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
    // While another operation runs the file is written here, as before.
    if (m_operations && savePdfOnWorker(path))
        return;
    try {
        documents::writePdf(m_doc, path);
        m_ui.setFinalStatus(QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(path));
    } catch (const AppError &e) {
        m_ui.showError(e.message());
    }
}

bool DocumentPreview::savePdfOnWorker(const QString &path)
{
    auto *progress = new QProgressDialog(QStringLiteral("Сохранение в PDF"), QStringLiteral("Отмена"), 0,
                                         int(m_doc.pages.size()), this);
    progress->setObjectName(QStringLiteral("SavePdfProgress"));
    // Not modal: a modal progress runs the event loop inside every step it
    // is shown, and the worker's steps arrive as events.
    progress->setWindowModality(Qt::NonModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    connect(progress, &QProgressDialog::canceled, m_operations, &WindowOperations::cancel);
    QPointer<QProgressDialog> bar = progress;
    auto relay = std::make_shared<ThreadRelay>();
    // Pages are shared, not copied: the worker only reads them.
    auto doc = std::make_shared<const documents::Document>(m_doc);
    Interaction *ui = &m_ui;
    const bool started = m_operations->run(
        [doc, path, relay, bar](OperationContext &op) {
            documents::writePdf(*doc, path, [&op, &relay, &bar](int done, int) {
                op.token.throwIfCancelled();
                relay->post([bar, done] {
                    if (bar)
                        bar->setValue(done);
                });
            });
        },
        [relay, bar, ui, path](OperationOutcome outcome) {
            relay->close();
            if (bar)
                bar->deleteLater();
            if (outcome == OperationOutcome::Done)
                ui->setFinalStatus(QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(path));
        });
    if (!started)
        delete progress;
    else
        progress->show();
    return started;
}

void ShowDocumentPreview(const documents::Document &doc, Settings &settings, Interaction &ui, QWidget *parent,
                         const QString &objectName, WindowOperations *operations)
{
    DocumentPreview preview(doc, settings, ui, parent);
    preview.setOperations(operations);
    if (!objectName.isEmpty())
        preview.setObjectName(objectName);
    preview.exec();
}
