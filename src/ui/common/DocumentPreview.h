#pragma once

#include "documents/Report.h"
#include "documents/ReportRenderer.h"

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>

class Interaction;
class PageView;
class QLabel;
class Settings;
class WindowOperations;

// The print preview of a document: the user looks at it, prints it on one of
// the system's printers (the one chosen last, at first), or saves it as a PDF
// ("Сохранить в PDF" on the preview's tool bar). Only the pages in sight are
// drawn, so a run of thousands of tags opens at once.
class DocumentPreview : public QDialog {
    Q_OBJECT
public:
    DocumentPreview(documents::Document doc, Settings &settings, Interaction &ui, QWidget *parent = nullptr);
    ~DocumentPreview() override;

    const documents::Document &document() const { return m_doc; }
    QPrinter *printer() const { return m_printer.get(); }
    PageView *pages() const { return m_pages; }
    // With the window's operations a PDF is written on a worker, page by
    // page, under a progress with "Отмена" (a tag run of thousands of pages
    // takes long); a stop leaves no file.
    void setOperations(WindowOperations *operations) { m_operations = operations; }
    // "Сохранить в PDF": asks for a file and writes the document to it.
    void savePdf();
    // "Печать": the print dialog, then the document on the printer chosen,
    // drawn on a worker with the window's operations; the preview closes once
    // it went there. A stop sends what was drawn by then: the system's print
    // queue takes a job as it ends, and cannot withdraw part of one.
    void print();
    // The document on the printer as it is set up, without the dialog.
    void printOnPrinter();

private:
    DocumentPreview(std::unique_ptr<QPrinter> printer, documents::Document doc, Settings &settings, Interaction &ui,
                    QWidget *parent);

    // Draws the pages on a worker under a progress with "Отмена" (its
    // `caption`); `done` runs here once all went well. False, doing nothing,
    // when another operation runs.
    using Draw = std::function<void(const documents::Document &, const documents::PagesDone &)>;
    bool drawOnWorker(const QString &caption, const char *progressName, Draw draw, std::function<void()> done);

    void buildToolBar();

    // Shared with a print running on a worker: closing the preview meanwhile
    // leaves the job its printer.
    std::shared_ptr<QPrinter> m_printer;
    documents::Document m_doc;
    PageView *m_pages = nullptr;
    QList<QAction *> m_output;  // "Печать" and "Сохранить в PDF": one drawing at a time
    QLabel *m_pageLabel = nullptr;
    Interaction &m_ui;
    WindowOperations *m_operations = nullptr;
};

// Shows the document modally.
void ShowDocumentPreview(const documents::Document &doc, Settings &settings, Interaction &ui, QWidget *parent,
                         const QString &objectName = {}, WindowOperations *operations = nullptr);
