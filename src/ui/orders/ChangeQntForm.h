#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;

// TChangeQntForm, "Выбор количества": how much of a line goes to the chosen
// goods. The number never goes below 1; Enter is "Ok", Escape changes nothing.
class ChangeQntForm : public QDialog {
    Q_OBJECT
public:
    explicit ChangeQntForm(QWidget *parent = nullptr);

    // Shows the goods and proposes `quantity` (1 when it is less).
    void prepare(const QString &code, const QString &name, qint64 quantity);
    int quantity() const;
    QSpinBox *spin() const { return m_spin; }

private:
    QLabel *m_code;
    QLabel *m_name;
    QSpinBox *m_spin;
};
