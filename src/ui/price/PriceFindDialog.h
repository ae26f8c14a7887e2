#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
namespace price {
class PriceTableModel;
}

// "Найти" over the price grid: a text, the column to look in (or all shown
// ones), the direction, and "Найти далее" from the current row. The dialog
// stays open beside the grid; Esc closes it. A row found is handed to
// `showRow`, which makes it current and brings it into view.
class PriceFindDialog : public QDialog {
    Q_OBJECT
public:
    PriceFindDialog(price::PriceTableModel &model, QTableView *grid, std::function<void(int)> showRow,
                    QWidget *parent = nullptr);

    // Shows the dialog with the grid's shown columns listed and its text
    // selected for typing over.
    void start();
    // Returns whether a row was found.
    bool findNext();

private:
    void fillColumns();

    price::PriceTableModel &m_model;
    QTableView *m_grid;
    std::function<void(int)> m_showRow;
    QLineEdit *m_text;
    QComboBox *m_column;
    QRadioButton *m_forward;
    QRadioButton *m_backward;
    QLabel *m_status;
};
