/*
 * Builds the non-modal find dialog over the price grid and runs each search through
 * price::findRow. The constructor lays out the text, column box, direction buttons and status
 * label. start refills the column box from the grid's shown columns, then shows the dialog with
 * its text selected. findNext turns the chosen entry into a list of fields, searches from the
 * grid's current row in the chosen direction, and hands a found row to the showRow callback or
 * reports the miss in the status label.
 */
#include "ui/price/PriceFindDialog.h"

#include "price/PriceFind.h"
#include "price/PriceTableModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

PriceFindDialog::PriceFindDialog(price::PriceTableModel &model, QTableView *grid, std::function<void(int)> showRow,
                                 QWidget *parent)
    : QDialog(parent), m_model(model), m_grid(grid), m_showRow(std::move(showRow))
{
    setObjectName(QStringLiteral("PriceFindDialog"));
    setWindowTitle(QStringLiteral("Найти"));
    // Non-modal, so the grid stays usable between searches while the dialog stays open.
    setModal(false);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindTextEdit"));
    m_text->setMinimumWidth(260);
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("FindColumnBox"));
    m_forward = new QRadioButton(QStringLiteral("Вперёд"), this);
    m_forward->setObjectName(QStringLiteral("FindForward"));
    m_forward->setChecked(true);
    m_backward = new QRadioButton(QStringLiteral("Назад"), this);
    m_backward->setObjectName(QStringLiteral("FindBackward"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("FindStatusLabel"));
    m_status->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0); font-weight: bold;"));

    auto *next = new QPushButton(QStringLiteral("Найти далее"), this);
    next->setObjectName(QStringLiteral("FindNextButton"));
    // As the default button it takes Enter pressed in the text box, so Enter repeats the search.
    next->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("FindCloseButton"));
    connect(next, &QPushButton::clicked, this, &PriceFindDialog::findNext);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A changed question has not been answered yet.
    connect(m_text, &QLineEdit::textChanged, m_status, &QLabel::clear);
    connect(m_column, &QComboBox::currentIndexChanged, m_status, &QLabel::clear);

    auto *direction = new QHBoxLayout;
    direction->addWidget(m_forward);
    direction->addWidget(m_backward);
    direction->addStretch(1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Текст:"), m_text);
    form->addRow(QStringLiteral("Столбец:"), m_column);
    form->addRow(QStringLiteral("Направление:"), direction);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(next);
    buttons->addWidget(close);
    buttons->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_status);
}

void PriceFindDialog::fillColumns()
{
    // The entry's data is its field, not its column number, so a refill after columns were moved,
    // hidden or shown finds the same choice again.
    const QVariant chosen = m_column->currentData();
    m_column->clear();
    // -1 marks "all columns"; findNext reads any negative value that way.
    m_column->addItem(QStringLiteral("Все столбцы"), -1);
    for (int c = 0; c < m_model.columnCount(); ++c) {
        if (!m_grid->isColumnHidden(c))
            m_column->addItem(m_model.headerData(c, Qt::Horizontal).toString(),
                              int(price::columnFields(m_model.withPharmacyPrice())[c]));
    }
    // findData gives -1 when the chosen field's column is now hidden, and the box falls back to
    // "all columns" at index 0.
    const int again = m_column->findData(chosen);
    m_column->setCurrentIndex(again < 0 ? 0 : again);
}

void PriceFindDialog::start()
{
    fillColumns();
    m_status->clear();
    show();
    raise();
    activateWindow();
    m_text->setFocus();
    m_text->selectAll();
}

bool PriceFindDialog::findNext()
{
    if (m_text->text().isEmpty()) {
        m_status->setText(QStringLiteral("Введите текст для поиска"));
        return false;
    }
    QList<price::Field> fields;
    // A value of 0 or more is a price::Field cast to int by fillColumns.
    const int chosen = m_column->currentData().toInt();
    if (chosen >= 0) {
        fields << price::Field(chosen);
    } else {
        const QList<price::Field> all = price::columnFields(m_model.withPharmacyPrice());
        // Bounded by both the model's columns and the field list, so a hidden check never reads
        // past either.
        for (int c = 0; c < m_model.columnCount() && c < all.size(); ++c)
            if (!m_grid->isColumnHidden(c))
                fields << all[c];
    }
    // Starts from the grid's current row, which is -1 when the grid has no current index.
    const int row =
        price::findRow(m_model, m_text->text(), fields, m_grid->currentIndex().row(), m_forward->isChecked());
    if (row < 0) {
        // A long text is cut in the middle: the dialog keeps its size and buttons.
        const QString shown =
            m_status->fontMetrics().elidedText(m_text->text(), Qt::ElideMiddle, std::max(80, m_text->width()));
        m_status->setText(QStringLiteral("Не найдено: «%1»").arg(shown));
        // The tooltip keeps the whole text that the label may have shortened.
        m_status->setToolTip(m_text->text());
        return false;
    }
    m_status->clear();
    m_showRow(row);
    return true;
}
