#pragma once

#include "pricing/PricingSettings.h"

#include <QObject>
#include <QString>

class Database;
class InvoicesPage;
class PriceArchiveDialog;
class PriceEntryDialog;
class PricingSettingsPanel;
class QModelIndex;
class TagCountDialog;
class WindowInteraction;
class WindowOperations;

// Retail pricing on the invoices page: "Расценить" (a window operation on
// a worker; the button waits while any operation runs), typing a percent into a
// line, "Ввод цены" from the "Розница" column, the tag count from
// "КолЦенников", and the price archive of a line's product from the right
// button. The settings come from the controls of the page and of the
// service page.
class InvoicePricing : public QObject {
    Q_OBJECT
public:
    InvoicePricing(Database &db, WindowInteraction &ui, WindowOperations &operations, InvoicesPage *page,
                   PricingSettingsPanel *panel, QWidget *dialogParent);

    // The pricing choices as the controls show them now.
    pricing::PricingSettings snapshot() const;

    void MarginButtonClick();
    // A key on the lines grid; true when the key was the handler's.
    bool NakladnyeTableEhKeyDown(int key, bool keypad);
    void NakladnyeTableEhCellMouseClick(const QModelIndex &index);
    void showPriceArchive(const QString &code);

    PriceEntryDialog *priceEntry() const { return m_priceEntry; }
    TagCountDialog *tagCount() const { return m_tagCount; }
    PriceArchiveDialog *priceArchive() const { return m_archive; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool choicesMade() const;
    QString currentValue(const char *column) const;

    Database &m_db;
    WindowInteraction &m_ui;
    WindowOperations &m_operations;
    InvoicesPage *m_page;
    // The watched grid, kept apart from the page: the filter still sees
    // events while the page is being destroyed.
    QObject *m_grid;
    PricingSettingsPanel *m_panel;
    PriceEntryDialog *m_priceEntry;
    TagCountDialog *m_tagCount;
    PriceArchiveDialog *m_archive;
    // What was typed last, so that a comma the stored number cannot keep
    // ("2," is stored as 2) still continues into "2,5".
    struct Typed {
        QString doc;
        int nline = 0;
        QString text;
    } m_typed;
};
