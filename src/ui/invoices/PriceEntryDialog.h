#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

// TInputForm, "Ввод цены": one field for the retail price of a line. "OK" or
// Enter with a text confirms; Escape or closing does not.
class PriceEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit PriceEntryDialog(QWidget *parent = nullptr);

    // Shows the dialog modally; the text entered when confirmed.
    std::optional<QString> ask();

    QLineEdit *edit() const { return m_edit; }

private:
    void confirm();

    QLineEdit *m_edit;
    QPushButton *m_ok;
    QString m_entered;
    bool m_confirmed = false;
};
