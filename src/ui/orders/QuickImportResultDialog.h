#pragma once

#include "orders/QuickImport.h"

#include <QDialog>

class Interaction;
class QLabel;
class QTableWidget;

// What the quick import did: its headline, the lines added to the order and
// the lines whose goods are not in the price list, which the user prints
// ("Печать") or saves as a text file ("Сохранить").
class QuickImportResultDialog : public QDialog {
    Q_OBJECT
public:
    QuickImportResultDialog(orders::QuickImportResult result, Interaction &ui, QWidget *parent = nullptr);

    QLabel *headline() const { return m_headline; }
    QTableWidget *addedList() const { return m_added; }
    QTableWidget *missingList() const { return m_missing; }

    void print();
    void save();

private:
    orders::QuickImportResult m_result;
    Interaction &m_ui;
    QLabel *m_headline;
    QTableWidget *m_added;
    QTableWidget *m_missing;
};
