#pragma once

#include <QDialog>

class QSpinBox;

// TCenCountForm, "Количество ценников": the number of price tags of a line.
// Made once; the field keeps its last value between uses and never goes
// below 0.
class TagCountDialog : public QDialog {
    Q_OBJECT
public:
    explicit TagCountDialog(QWidget *parent = nullptr);

    // Shows the dialog modally; the number in the field when it closes.
    int ask();

    QSpinBox *spin() const { return m_spin; }

private:
    QSpinBox *m_spin;
};
