/*
 * Handles the pricing actions on the invoice lines grid. The constructor connects the page's
 * margin and price-archive requests and the grid's clicks, and installs this object as an event
 * filter on the grid so that digit, comma and delete keys reach NakladnyeTableEhKeyDown before the
 * grid sees them. Each action reads its settings through snapshot at the moment it runs, writes
 * through the pricing functions and then asks the page to read the lines again, which emits
 * linesShown. MarginButtonClick prices the whole invoice as a window operation; the other actions
 * work directly on the database.
 */
#include "ui/invoices/InvoicePricing.h"

#include "core/DecimalFormat.h"
#include "pricing/LineRepricing.h"
#include "pricing/PriceInvoice.h"
#include "pricing/PricingLines.h"
#include "pricing/TagCount.h"
#include "ui/invoices/InvoiceGridModel.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/invoices/PriceEntryDialog.h"
#include "ui/invoices/TagCountDialog.h"
#include "ui/price/PriceArchiveDialog.h"
#include "ui/service/PricingSettingsPanel.h"
#include "ui/window/WindowInteraction.h"
#include "ui/window/WindowOperations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

InvoicePricing::InvoicePricing(Database &db, WindowInteraction &ui, WindowOperations &operations, InvoicesPage *page,
                               PricingSettingsPanel *panel, QWidget *dialogParent)
    : QObject(page), m_db(db), m_ui(ui), m_operations(operations), m_page(page), m_panel(panel),
      m_priceEntry(new PriceEntryDialog(dialogParent)), m_tagCount(new TagCountDialog(dialogParent)),
      m_archive(new PriceArchiveDialog(db, dialogParent))
{
    connect(m_page, &InvoicesPage::marginRequested, this, &InvoicePricing::MarginButtonClick);
    connect(m_page->grid(), &QTableView::clicked, this, &InvoicePricing::NakladnyeTableEhCellMouseClick);
    connect(m_page, &InvoicesPage::priceArchiveRequested, this, &InvoicePricing::showPriceArchive);
    // m_grid is set before installEventFilter, so eventFilter can compare against it from the
    // first event onward.
    m_grid = m_page->grid();
    m_grid->installEventFilter(this);
    // The button waits for any running operation; afterwards it is open
    // again only on an open invoice.
    connect(&operations, &WindowOperations::busyChanged, m_page,
            [page = m_page](bool busy) { page->marginButton()->setEnabled(!busy && page->LinesMode()); });
}

pricing::PricingSettings InvoicePricing::snapshot() const
{
    pricing::PricingSettings s;
    s.roundType = m_page->roundType();
    s.priceType = m_page->priceType();
    s.marginPercent = m_page->marginPercent();
    s.marginControl = m_panel->marginControl()->isChecked();
    s.kindOfPrice = m_panel->kindOfPrice()->currentIndex();
    // The six band texts and three caps are copied exactly as the fields show them, without
    // parsing.
    for (int i = 0; i < 6; ++i)
        s.bands[size_t(i)] = m_panel->band(i)->text();
    s.jvAutomatic = m_panel->jvControl()->isChecked();
    for (int i = 0; i < 3; ++i)
        s.manualCaps[size_t(i)] = m_panel->cap(i)->text();
    s.jvLowThreshold = m_panel->jvLowThreshold()->value();
    s.jvHighThreshold = m_panel->jvHighThreshold()->value();
    s.wholesaleCap = m_panel->wholesaleCap();
    return s;
}

bool InvoicePricing::choicesMade() const
{
    return m_page->pricingChosen();
}

QString InvoicePricing::currentValue(const char *column) const
{
    return m_page->currentValue(QString::fromUtf8(column)).toString();
}

void InvoicePricing::MarginButtonClick()
{
    m_page->grid()->setFocus();
    const QString doc = m_page->CurrentInvoice();
    const pricing::PricingSettings settings = snapshot();
    // The QPointer becomes null if the page is destroyed before the operation ends. Settings and
    // doc are captured by value, so later changes to the controls do not reach a pricing run that
    // has already started.
    const QPointer<InvoicesPage> page = m_page;
    m_operations.run([settings, doc](OperationContext &op) { pricing::PriceInvoice(op.db, settings, doc, op.ui); },
                     [page](OperationOutcome) {
                         // Whatever the end, the grid shows what the invoice holds now.
                         if (!page)
                             return;
                         page->ShowPricedInvoiceLines();
                         page->grid()->setFocus();
                     });
}

bool InvoicePricing::NakladnyeTableEhKeyDown(int key, bool keypad)
{
    if (!m_page->LinesMode() || m_page->model()->rowCount() == 0)
        return false;
    QString typedChar;
    // Digits map to their characters, so Key_5 becomes "5". Comma or period count only from the
    // keypad and both become ","; a main-keyboard comma returns false and goes on to the grid.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        typedChar = QChar(u'0' + (key - Qt::Key_0));
    else if (keypad && (key == Qt::Key_Comma || key == Qt::Key_Period))
        typedChar = QStringLiteral(",");
    const bool clear = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (typedChar.isEmpty() && !clear)
        return false;

    const QString doc = currentValue("doc");
    const int nline = currentValue("nline").toInt();
    try {
        // Clearing comes first, so Delete and Backspace work even before a rounding and a formula
        // are chosen.
        if (clear) {
            pricing::ClearLinePricing(m_db, doc, nline);
            m_typed = {};
        } else if (!choicesMade()) {
            m_ui.showMessage(QStringLiteral("Необходимо выбрать тип округления и наценки"));
        } else {
            const QVariant stored = m_page->currentValue(QStringLiteral("%"));
            // Continue from what was typed while the line still holds it.
            QString start = pricing::PercentText(stored);
            const auto typedValue = num::parse(m_typed.text);
            // Trace with the keys 2, ",", 5: "2," is stored as 2; if num::parse reads "2," as 2,
            // the next key continues from "2," and sends "2,5". On another line, or once the
            // stored value differs, the stored percent text is used instead.
            if (m_typed.doc == doc && m_typed.nline == nline && typedValue && !stored.isNull()
                && stored.toDouble() == *typedValue)
                start = m_typed.text;
            const QString text = start + typedChar;
            if (pricing::TypePercent(m_db, snapshot(), doc, nline, text, m_ui))
                m_typed = {doc, nline, text};
        }
    } catch (const AppError &e) {
        m_ui.showError(e.message());
    }
    // Every handled key reads the lines again, even after an error or a missing choice, and the
    // key is consumed.
    m_page->ShowInvoiceLines();
    return true;
}

void InvoicePricing::NakladnyeTableEhCellMouseClick(const QModelIndex &index)
{
    // Unlike Delete, clicks do nothing until both choices are made.
    if (!m_page->LinesMode() || m_page->model()->rowCount() == 0 || !choicesMade() || !index.isValid())
        return;
    const QString column = m_page->model()->rows().columns.value(index.column());
    const QString doc = m_page->model()->rows().value(index.row(), QStringLiteral("doc")).toString();
    const int nline = m_page->model()->rows().value(index.row(), QStringLiteral("nline")).toInt();
    try {
        if (column == QStringLiteral("Розница")) {
            const auto entered = m_priceEntry->ask();
            // A cancelled price entry returns without writing or reading the lines again.
            if (!entered)
                return;
            pricing::EnterRetailPrice(m_db, snapshot(), doc, nline, *entered, m_ui);
            // A retail price reads the lines back in the priced layout; a tag count below uses the
            // current layout.
            m_page->ShowPricedInvoiceLines();
        } else if (column == QStringLiteral("КолЦенников")) {
            pricing::SetTagCount(m_db, doc, nline, m_tagCount->ask());
            m_page->ShowInvoiceLines();
        }
    } catch (const AppError &e) {
        m_ui.showError(e.message());
        // After an error the lines are still read again, so the grid matches the database.
        m_page->ShowInvoiceLines();
    }
}

void InvoicePricing::showPriceArchive(const QString &code)
{
    try {
        m_archive->showFor(code);
    } catch (const AppError &e) {
        m_ui.showError(e.message());
    }
}

bool InvoicePricing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Returning true keeps the key from the grid; every other event passes on unchanged.
        if (NakladnyeTableEhKeyDown(key->key(), key->modifiers() & Qt::KeypadModifier))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
