#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class Database;
class GridFooter;
class Interaction;
class InvoiceGridModel;
class PeriodFilter;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTableView;
class Settings;

// "Электронные накладные": received invoices and the per-invoice pricing
// choices (rounding, price type, flat margin). One grid in two modes: the
// invoice list of a period, and the lines of one invoice with their pricing.
class InvoicesPage : public QWidget {
    Q_OBJECT
public:
    InvoicesPage(Database &db, Settings &settings, QWidget *parent = nullptr);
    ~InvoicesPage() override;

    PeriodFilter *period() const { return m_period; }
    QComboBox *roundType() const { return m_roundType; }
    QComboBox *priceType() const { return m_priceType; }
    QSpinBox *marginPercent() const { return m_marginPercent; }
    QCheckBox *billDelete() const { return m_billDelete; }
    QPushButton *marginButton() const { return m_marginButton; }
    QPushButton *exportButton() const { return m_exportButton; }
    // "Печать", "Расценки", "Ценники": the printouts (InvoiceDocuments).
    QPushButton *billPrintButton() const { return m_billPrintButton; }
    QPushButton *marginPrintButton() const { return m_marginPrintButton; }
    QPushButton *pricelistPrintButton() const { return m_pricelistPrintButton; }
    QTableView *grid() const { return m_grid; }
    InvoiceGridModel *model() const { return m_model; }
    GridFooter *footer() const { return m_footer; }

    // Questions and messages go through this (tests answer them in advance).
    void setInteraction(Interaction &ui);

    // Creation step: the pricing choices from the configuration row.
    void loadPricingFromConfig();

    // True while the grid shows the lines of one invoice.
    bool LinesMode() const { return m_linesMode; }
    // The invoice last opened ("Документ" of its list row).
    const QString &CurrentInvoice() const { return m_currentInvoice; }

    // The list of the period (the tab's show, a date change, "Назад", a deletion).
    void TabSheet3Show();
    // Opens the invoice of the current list row; nothing in lines mode.
    void NakladnyeTableEhDblClick();
    // "Экспорт": the current invoice to a DBF or XLS file the user names.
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

Q_SIGNALS:
    // A right click on a line in lines mode: the price archive of its goods.
    void priceArchiveRequested(const QString &code);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLayout();
    // Pixels a column needs so that no cell, title or total is cut.
    int neededWidth(int column) const;
    void measureContents();
    QString footerText(int column) const;
    QString currentDocument() const;

    Database &m_db;
    Settings &m_settings;
    std::unique_ptr<Interaction> m_windowUi;
    Interaction *m_ui;
    bool m_linesMode = false;
    bool m_pricedLayout = false;
    QString m_currentInvoice;
    std::vector<int> m_contentWidth;  // widest cell text per column, measured once per read
    PeriodFilter *m_period;
    QComboBox *m_roundType;
    QComboBox *m_priceType;
    QSpinBox *m_marginPercent;
    QPushButton *m_marginButton;
    QCheckBox *m_billDelete;
    QTableView *m_grid;
    InvoiceGridModel *m_model;
    GridFooter *m_footer;
    QPushButton *m_backButton;
    QPushButton *m_deleteButton;
    QPushButton *m_exportButton;
    QPushButton *m_billPrintButton;
    QPushButton *m_marginPrintButton;
    QPushButton *m_pricelistPrintButton;
};
