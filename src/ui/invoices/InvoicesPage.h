#pragma once

#include "ui/invoices/InvoiceExportDialog.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>

class Database;
class GridFooter;
class Interaction;
class InvoiceGridModel;
class InvoiceGridView;
class InvoiceLinesView;
class InvoiceListView;
class InvoicePricingBar;
class PeriodFilter;
class QBoxLayout;
class QCheckBox;
class QPushButton;
class QTableView;
class Settings;

// "Электронные накладные": the invoice list of a period and the lines of one
// invoice, which take turns in one grid, under the pricing bar (rounding,
// price type, flat margin) and above the buttons for the invoice.
class InvoicesPage : public QWidget {
    Q_OBJECT
public:
    InvoicesPage(Database &db, Settings &settings, QWidget *parent = nullptr);
    ~InvoicesPage() override;

    PeriodFilter *period() const { return m_period; }
    QTableView *grid() const;
    InvoiceGridModel *model() const;
    GridFooter *footer() const;
    // "Расценить", disabled while a pricing run uses it.
    QPushButton *marginButton() const;

    // Questions and messages go through this (tests answer them in advance).
    void setInteraction(Interaction &ui);

    // Creation step: the pricing choices from the configuration row.
    void loadPricingFromConfig();
    // The pricing choices as the bar shows them now.
    int roundType() const;
    int priceType() const;
    int marginPercent() const;
    // A rounding and a price type are both chosen.
    bool pricingChosen() const;

    // True while the grid shows the lines of one invoice.
    bool LinesMode() const { return m_linesMode; }
    // The invoice last opened ("Документ" of its list row).
    const QString &CurrentInvoice() const;
    // A column of the grid's current row (the first row when none is
    // current); invalid when the grid is empty.
    QVariant currentValue(const QString &column) const;
    // A panel about the open invoice, shown below its lines.
    void addLinesPanel(QWidget *panel);

    // The list of the period (the tab's show, a date change, "Назад", a deletion).
    void TabSheet3Show();
    // Opens the invoice of the current list row; nothing in lines mode.
    void NakladnyeTableEhDblClick();
    // "Экспорт": the save dialog for the current invoice; what it chose goes
    // to `exportChosen`, to be written off the window's thread.
    void BillExportButtonClick();
    // Re-reads the lines of CurrentInvoice and lays them out (widths, hidden
    // columns, totals), keeping the current row; pricing calls it after it
    // changes pricing rows.
    void ShowInvoiceLines();
    // The same after pricing: "%", "Прибль" and "Приход" wider until the
    // invoice is opened again.
    void ShowPricedInvoiceLines();
    void BillBackButtonClick();
    // "Удалить": the invoice of the current list row, after the question.
    void BitBtn2Click();

    // The flat margin gives way to the margin bands while those are on.
    void setFlatMarginEnabled(bool on);
    // "Удалять накладные филиалов" as saved, without saving it again.
    void showBillDelete(bool on);

Q_SIGNALS:
    // The lines of CurrentInvoice were read (opened, or again after pricing).
    void linesShown();
    // A right click on a line in lines mode: the price archive of its goods.
    void priceArchiveRequested(const QString &code);
    // "Расценить" (or Enter in the percent field): price the open invoice.
    void marginRequested();
    // "Экспорт" chose where invoice `doc` goes.
    void exportChosen(const QString &doc, const InvoiceExportChoice &choice);
    // "Печать" (TORG-12 or УПД), "Расценки", "Ценники": a printout of the current invoice.
    void billPrintRequested();
    void updPrintRequested();
    void marginPrintRequested();
    void pricelistPrintRequested();
    // "Сертификат": the certificates of the current line or invoice.
    void certificatesRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Database &m_db;
    Settings &m_settings;
    std::unique_ptr<Interaction> m_windowUi;
    Interaction *m_ui;
    bool m_linesMode = false;
    PeriodFilter *m_period;
    InvoicePricingBar *m_pricingBar;
    InvoiceGridView *m_view;
    std::unique_ptr<InvoiceListView> m_list;
    std::unique_ptr<InvoiceLinesView> m_lines;
    QCheckBox *m_billDelete;
    QBoxLayout *m_bottomRow = nullptr;
    QBoxLayout *m_buttonsRow = nullptr;
};
