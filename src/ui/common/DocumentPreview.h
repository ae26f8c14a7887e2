#pragma once

#include "documents/Report.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <memory>

class Interaction;
class Settings;

// The print preview of a document: the user looks at it, prints it on one of
// the system's printers (the one chosen last, at first), or saves it as a PDF
// ("Сохранить в PDF" on the preview's tool bar).
class DocumentPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    DocumentPreview(documents::Document doc, Settings &settings, Interaction &ui, QWidget *parent = nullptr);
    ~DocumentPreview() override;

    const documents::Document &document() const { return m_doc; }
    // "Сохранить в PDF": asks for a file and writes the document to it.
    void savePdf();

private:
    DocumentPreview(std::unique_ptr<QPrinter> printer, documents::Document doc, Settings &settings, Interaction &ui,
                    QWidget *parent);

    std::unique_ptr<QPrinter> m_printer;
    documents::Document m_doc;
    Interaction &m_ui;
};

// Shows the document modally.
void ShowDocumentPreview(const documents::Document &doc, Settings &settings, Interaction &ui, QWidget *parent,
                         const QString &objectName = {});
