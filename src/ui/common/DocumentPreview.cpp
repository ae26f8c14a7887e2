/*
 * A dialog shows a document in a page view, with a tool bar for printing, saving a PDF, zooming
 * and moving between pages. Printing and PDF output share one route: with WindowOperations set,
 * drawOnWorker draws on a worker, relays page progress back through a ThreadRelay and re-enables
 * the output actions when the run ends. Without WindowOperations, or when another operation is
 * running, the drawing happens here and blocks, and an AppError is shown to the user. The dialog
 * is accepted only after it has printed, and only then is the chosen printer remembered.
 */
#include "ui/common/DocumentPreview.h"

#include "core/AppError.h"
#include "core/FileNames.h"
#include "core/Interaction.h"
#include "core/ThreadRelay.h"
#include "ui/common/DocumentPrinting.h"
#include "ui/common/PageView.h"
#include "ui/common/ScreenFit.h"
#include "documents/ReportRenderer.h"
#include "ui/window/WindowOperations.h"

#include <QAction>
#include <QLabel>
#include <QPrintDialog>
#include <QDir>
#include <QPointer>
#include <QProgressDialog>
#include <QToolBar>
#include <QVBoxLayout>

// The printer is set up from the document and the remembered printer name, which is empty when
// none was saved or it is no longer installed.
DocumentPreview::DocumentPreview(documents::Document doc, Settings &settings, Interaction &ui, QWidget *parent)
    : DocumentPreview(DocumentPrinter(doc, RememberedPrinter(settings)), std::move(doc), settings, ui, parent)
{
}

DocumentPreview::DocumentPreview(std::unique_ptr<QPrinter> printer, documents::Document doc, Settings &settings,
                                 Interaction &ui, QWidget *parent)
    : QDialog(parent), m_printer(std::move(printer)), m_doc(std::move(doc)), m_ui(ui)
{
    setObjectName(QStringLiteral("DocumentPreview"));
    setWindowTitle(m_doc.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_pages = new PageView(m_doc, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildToolBar adds the bar to the layout itself, so it must run after the layout exists and
    // before the page view is added, which places the bar above the pages.
    buildToolBar();
    layout->addWidget(m_pages, 1);
    // The preview closes accepted once the document went to a printer.
    connect(this, &QDialog::accepted, this, [this, &settings] { RememberPrinter(settings, *m_printer); });
    ResizeWithinScreen(this, QSize(1000, 760));
    m_pages->setFocus();
}

void DocumentPreview::buildToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // An action gets a shortcut only for a non-empty key sequence; its tip then names that
    // shortcut in the platform's notation.
    auto add = [this, bar](const QString &text, const char *name, const QKeySequence &key, auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
        }
        connect(a, &QAction::triggered, this, slot);
        bar->addAction(a);
        return a;
    };
    // Only these two actions go into m_output, which drawOnWorker disables while a drawing runs.
    m_output << add(QStringLiteral("Печать"), "PreviewPrintAction", QKeySequence::Print, [this] { print(); });
    m_output << add(QStringLiteral("Сохранить в PDF"), "SavePdfAction", QKeySequence(), [this] { savePdf(); });
    bar->addSeparator();
    add(QStringLiteral("По ширине"), "FitWidthAction", QKeySequence(), [this] { m_pages->fitWidth(); });
    add(QStringLiteral("Уменьшить"), "ZoomOutAction", QKeySequence::ZoomOut,
        [this] { m_pages->setZoom(m_pages->zoom() / 1.25); });
    add(QStringLiteral("Увеличить"), "ZoomInAction", QKeySequence::ZoomIn,
        [this] { m_pages->setZoom(m_pages->zoom() * 1.25); });
    bar->addSeparator();
    add(QStringLiteral("Первая"), "FirstPageAction", QKeySequence(Qt::CTRL | Qt::Key_Home),
        [this] { m_pages->showPage(0); });
    add(QStringLiteral("Последняя"), "LastPageAction", QKeySequence(Qt::CTRL | Qt::Key_End),
        [this] { m_pages->showPage(m_pages->pageCount() - 1); });
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    auto showPageNumber = [this](int index) {
        // The index is zero-based and is shown one-based: index 0 of 12 pages reads "Страница 1 из
        // 12".
        m_pageLabel->setText(QStringLiteral("Страница %1 из %2").arg(index + 1).arg(m_pages->pageCount()));
    };
    showPageNumber(0);
    connect(m_pages, &PageView::currentPageChanged, this, showPageNumber);
    layout()->addWidget(bar);
}

void DocumentPreview::print()
{
    QPrintDialog dialog(m_printer.get(), this);
    // The dialog edits m_printer in place, so the user's choices reach printOnPrinter.
    if (dialog.exec() == QDialog::Accepted)
        printOnPrinter();
}

void DocumentPreview::printOnPrinter()
{
    // A long run is drawn for the printer on a worker; the window goes on.
    std::shared_ptr<QPrinter> printer = m_printer;
    // The worker's lambda holds its own copy of the printer pointer, and the QPointer lets the
    // finish callback skip accept() once the dialog is gone.
    const QPointer<DocumentPreview> self(this);
    if (m_operations
        && drawOnWorker(
            QStringLiteral("Печать"), "PrintProgress",
            [printer](const documents::Document &doc, const documents::PagesDone &pagesDone) {
                documents::render(doc, *printer, pagesDone);
            },
            [self] {
                if (self)
                    self->accept();
            }))
        return;
    // Reached without operations or when another operation is running. The document is drawn here
    // and blocks; an error leaves the dialog open, and success accepts it.
    try {
        documents::render(m_doc, *m_printer);
    } catch (const AppError &e) {
        m_ui.showError(e.message());
        return;
    }
    accept();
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
    Interaction *ui = &m_ui;
    // The finish callback captures the Interaction and the path, never this, so it does not touch
    // the dialog.
    if (m_operations
        && drawOnWorker(
            QStringLiteral("Сохранение в PDF"), "SavePdfProgress",
            [path](const documents::Document &doc, const documents::PagesDone &pagesDone) {
                documents::writePdf(doc, path, pagesDone);
            },
            [ui, path] { ui->setFinalStatus(QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(path)); }))
        return;
    try {
        documents::writePdf(m_doc, path);
        m_ui.setFinalStatus(QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(path));
    } catch (const AppError &e) {
        m_ui.showError(e.message());
    }
}

bool DocumentPreview::drawOnWorker(const QString &caption, const char *progressName, Draw draw,
                                   std::function<void()> done)
{
    // The range is 0 to the page count, so each count of finished pages sets the bar directly.
    auto *progress = new QProgressDialog(caption, QStringLiteral("Отмена"), 0, int(m_doc.pages.size()), this);
    progress->setObjectName(QString::fromLatin1(progressName));
    // Not modal: a modal progress runs the event loop inside every step it
    // is shown, and the worker's steps arrive as events.
    progress->setWindowModality(Qt::NonModal);
    // With these off, the bar neither resets nor hides when the last page arrives; the finish
    // callback deletes it.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    // Cancel goes to WindowOperations, and the worker notices it at its next page through
    // throwIfCancelled.
    connect(progress, &QProgressDialog::canceled, m_operations, &WindowOperations::cancel);
    QPointer<QProgressDialog> bar = progress;
    auto relay = std::make_shared<ThreadRelay>();
    // Pages are shared, not copied: the worker only reads them.
    auto doc = std::make_shared<const documents::Document>(m_doc);
    const bool started = m_operations->run(
        [doc, draw = std::move(draw), relay, bar](OperationContext &op) {
            // This runs on the worker. It throws once cancelled, otherwise posts the number of
            // pages done to this thread, where the QPointer is checked because the bar may already
            // be gone.
            draw(*doc, [&op, &relay, &bar](int pages, int) {
                op.token.throwIfCancelled();
                relay->post([bar, pages] {
                    if (bar)
                        bar->setValue(pages);
                });
            });
        },
        [relay, bar, self = QPointer<DocumentPreview>(this), done = std::move(done)](OperationOutcome outcome) {
            // Closing the relay first stops further posts. done runs only on Done, so after a
            // cancel or a failure the preview stays open and no success status is set.
            relay->close();
            if (bar)
                bar->deleteLater();
            if (self)
                for (QAction *a : self->m_output)
                    a->setEnabled(true);
            if (outcome == OperationOutcome::Done)
                done();
        });
    // run refused, because another operation is running. The dialog, never shown, is deleted, and
    // false sends the caller down its blocking path.
    if (!started) {
        delete progress;
        return false;
    }
    progress->show();
    // The output actions are disabled only once the run has started; the finish callback enables
    // them again.
    for (QAction *a : m_output)
        a->setEnabled(false);
    return true;
}

void ShowDocumentPreview(const documents::Document &doc, Settings &settings, Interaction &ui, QWidget *parent,
                         const QString &objectName, WindowOperations *operations)
{
    DocumentPreview preview(doc, settings, ui, parent);
    // Must be set before exec so that print and PDF can use the worker.
    preview.setOperations(operations);
    if (!objectName.isEmpty())
        preview.setObjectName(objectName);
    preview.exec();
}
