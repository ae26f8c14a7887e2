#pragma once

#include <QDialog>

class Database;
class InvoiceGridModel;
class QPushButton;
class QTableView;

// TArhive, "Архив Цен по товару": every stored line of one product with the
// prices it came at and was sold at.
class PriceArchiveDialog : public QDialog {
    Q_OBJECT
public:
    PriceArchiveDialog(Database &db, QWidget *parent = nullptr);

    // Fills the grid for the product and shows the dialog modally.
    void showFor(const QString &code);
    // Fills the grid without showing the dialog.
    void fill(const QString &code);

    QTableView *grid() const { return m_grid; }
    InvoiceGridModel *model() const { return m_model; }
    QPushButton *chartButton() const { return m_chart; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLayout();

    Database &m_db;
    QTableView *m_grid;
    InvoiceGridModel *m_model;
    QPushButton *m_chart;  // "График цен" of the product shown
    QString m_code;
};
