#pragma once

#include "orders/GuidedImport.h"

#include <QWidget>
#include <memory>

class ChangeQntForm;
class Clock;
class Database;
class Interaction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class ResultRowsModel;
class Settings;

// TLoadOrderForm, "Загрузка заказа": the guided import of an order file, a
// window of its own beside the main window. Five lists: ready, needing a
// choice with the candidates of the selected line, not in the price list,
// without a bar code.
class LoadOrderForm : public QWidget {
    Q_OBJECT
public:
    LoadOrderForm(Database &db, Settings &settings, const Clock &clock, QWidget *parent = nullptr);
    ~LoadOrderForm() override;

    // Questions and messages go through this (tests answer them in advance).
    void setInteraction(Interaction &ui) { m_ui = &ui; }

    QLineEdit *fileEdit() const { return m_edit1; }
    QTableView *readyGrid() const { return m_grids[0]; }
    QTableView *choicesGrid() const { return m_grids[1]; }
    QTableView *candidatesGrid() const { return m_grids[2]; }
    QTableView *rejectsGrid() const { return m_grids[3]; }
    QTableView *noBarCodeGrid() const { return m_grids[4]; }
    ResultRowsModel *model(int list) const { return m_models[list]; }
    ChangeQntForm *quantityDialog() const { return m_quantity; }

    void BitBtn1Click();  // "..."
    void BitBtn2Click();  // "Загрузить из файла"
    void BitBtn3Click();  // "Загрузка в текущий заказ"
    void ShowLists();
    // Double click or Enter on a candidate: the quantity dialog.
    void DBGridEh3DblClick();

Q_SIGNALS:
    // The ready list went into the current order: show it.
    void loadedIntoCurrentOrder();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCandidates();
    void exportList(int list);
    // "Печать отказа" / "Печать ": the list in the print preview.
    void printList(int list);
    bool DBGridEh1KeyDown(int key, const QString &text);
    void fitColumns();

    Database &m_db;
    Settings &m_settings;
    orders::GuidedImport m_import;
    orders::ReadyTyping m_typing;
    std::unique_ptr<Interaction> m_windowUi;
    Interaction *m_ui;
    const Clock *m_clock;
    int m_choiceRow = 0;  // the row last selected in the needing-a-choice list
    QLineEdit *m_edit1;
    QLabel *m_progressCaption;
    QProgressBar *m_progress;
    QTableView *m_grids[5];
    ResultRowsModel *m_models[5];
    ChangeQntForm *m_quantity;
};
