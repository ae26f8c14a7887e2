/*
 * Declares the price page. Its accessors hand the grid, progress bar, notice labels, control panel
 * and four exchange buttons to the code that wires them up. The Label12 widget is reached as
 * rejectionsNotice and Label7 as announcementsNotice.
 */
#pragma once

#include <QWidget>

class CollapsiblePanel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

// "Прайс": the price grid with its side bar of controls.
class PricePage : public QWidget {
    Q_OBJECT
public:
    explicit PricePage(QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    QProgressBar *progress() const { return m_progress; }
    QLabel *rejectionsNotice() const { return m_label12; }
    QLabel *announcementsNotice() const { return m_label7; }
    CollapsiblePanel *controlPanel() const { return m_controlPanel; }
    QPushButton *priceUpdateButton() const { return m_priceUpdate; }
    QPushButton *getBillButton() const { return m_getBill; }
    QPushButton *getRejectionButton() const { return m_getRejection; }
    QPushButton *sendOrderButton() const { return m_sendOrder; }
    void setGridFontSize(int points);

private:
    CollapsiblePanel *m_controlPanel;
    QPushButton *m_priceUpdate;
    QPushButton *m_getBill;
    QPushButton *m_getRejection;
    QPushButton *m_sendOrder;
    QProgressBar *m_progress;
    QTableView *m_grid;
    QLineEdit *m_filter;
    QLabel *m_label12;
    QLabel *m_label7;
};
