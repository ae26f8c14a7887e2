#pragma once

#include <QDialog>
#include <QList>
#include <functional>

class Database;
class QLineEdit;
class QPushButton;
class QTableView;
class ResultRowsModel;
class Settings;

// TClientInfoForm: the pharmacy's own legal entities (the contractors but
// row 1). The row current when the dialog closes, however it closes, is the
// pharmacy whose requisites the documents print (ClientInfo/client).
class ClientInfoForm : public QDialog {
    Q_OBJECT
public:
    ClientInfoForm(Database &db, Settings &settings, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    // The ten requisite fields, in the order of contractors::RequisiteColumns().
    const QList<QLineEdit *> &fields() const { return m_fields; }

    void FormShow();
    void Button1Click();  // "Новый"
    void Button2Click();  // "Сохранить"
    void Button3Click();  // "Удалить"
    void Button4Click();  // "Выбрать"
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reopenGrid(const QVariant &selectId);
    QVariant currentId() const;
    void fillFields(bool editing);
    void guarded(const std::function<void()> &action);

    Database &m_db;
    Settings &m_settings;
    QTableView *m_grid;
    ResultRowsModel *m_model;
    QList<QLineEdit *> m_fields;
};
