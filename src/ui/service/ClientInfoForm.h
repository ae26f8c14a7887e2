#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class Database;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ResultRowsModel;
class Settings;

// TClientInfoForm: the pharmacy's own legal entities (the contractors but
// row 1). "Выбрать", Enter or a double click on a row makes it the pharmacy
// whose requisites the documents print (ClientInfo/client); closing otherwise
// keeps the earlier choice. "Изменить" opens the current row's fields.
class ClientInfoForm : public QDialog {
    Q_OBJECT
public:
    ClientInfoForm(Database &db, Settings &settings, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    // The ten requisite fields, in the order of contractors::RequisiteColumns().
    const QList<QLineEdit *> &fields() const { return m_fields; }

    void FormShow();
    void Button1Click();     // "Новый"
    void Button2Click();     // "Сохранить"
    void Button3Click();     // "Удалить"
    void Button4Click();     // "Выбрать"
    void EditButtonClick();  // "Изменить"
    void done(int result) override;
    // Shows the chosen pharmacy's name in `label`, now and after each choice.
    void showChoiceIn(QLabel *label);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reopenGrid(const QVariant &selectId);
    QVariant currentId() const;
    void fillFields(bool editing);
    void guarded(const std::function<void()> &action);
    void showChoice();

    Database &m_db;
    Settings &m_settings;
    QTableView *m_grid;
    ResultRowsModel *m_model;
    QList<QLineEdit *> m_fields;
    QPointer<QLabel> m_choiceLabel;
};
