/*
 * A dialog shows the current order's lines in a read-only grid with a totals footer, and lets the
 * user change the quantity of the selected line by typing digits or pressing Delete or Backspace.
 * Keys reach the form through an event filter on the grid. Each digit or clear key goes to the
 * QuantityTyping object together with a copy of the line under the cursor and the CurrentOrder.
 * ShowCurrentOrder then reloads every line under the price browser's group filter, and the cursor
 * is put back on the same row. Enter, Return and Escape accept the dialog, and its finished signal
 * is passed on as formClosed.
 */
#include "ui/orders/OrderForm.h"

#include "core/AppError.h"
#include "core/Interaction.h"
#include "orders/OrderLinesModel.h"
#include "price/PriceBrowser.h"
#include "ui/common/GridFont.h"
#include "ui/common/GridFooter.h"
#include "ui/common/ScreenFit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Not auto-default, so a focused button does not take Enter; Enter is meant to reach the
    // grid's filter and accept the dialog.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

OrderForm::OrderForm(Database &db, const Clock &clock, price::PriceBrowser &browser, Interaction &ui, QWidget *parent)
    : QDialog(parent), m_order(db), m_typing(clock), m_browser(browser), m_ui(&ui)
{
    setObjectName(QStringLiteral("TOrderForm"));
    setWindowTitle(QStringLiteral("Текущий заказ"));
    resize(790, 480);
    KeepWithinScreen(this);

    m_model = new orders::OrderLinesModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("ZakazNowEh"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->setFont(gridFont(m_grid->font()));
    // Row height is the line height of the grid font set just above plus 6 px, so setFont must
    // come first.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Lets ZakazNowEhKeyDown see every key press before the grid does.
    m_grid->installEventFilter(this);

    // The footer asks the model for each column's text when it paints, so m_model must exist
    // before this lambda can run.
    m_footer = new GridFooter(
        m_grid, [this](int column) { return m_model->footer(column); }, this);
    m_footer->setObjectName(QStringLiteral("ZakazNowFooter"));
    m_footer->setCentred(orders::Name);

    auto *clear = button(QStringLiteral("Button1"), QStringLiteral("Очистить все"), this);
    auto *print = button(QStringLiteral("OrderNowPrintButton"), QStringLiteral("Печать"), this);
    auto *exportButton = button(QStringLiteral("ExportButton"), QStringLiteral("Экспорт"), this);
    exportButton->setEnabled(false);
    auto *send = button(QStringLiteral("Button2"), QStringLiteral("Отправить заказ"), this);
    send->hide();
    connect(clear, &QPushButton::clicked, this, &OrderForm::Button1Click);
    connect(print, &QPushButton::clicked, this, &OrderForm::printRequested);
    connect(send, &QPushButton::clicked, this, &QDialog::accept);
    // finished fires on both accept and reject, including the accept from Enter or Escape in the
    // grid.
    connect(this, &QDialog::finished, this, &OrderForm::formClosed);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addWidget(print);
    buttons->addWidget(exportButton);
    buttons->addWidget(send);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

void OrderForm::ShowCurrentOrder(const QString &code)
{
    // The model gets a freshly loaded list on each call, so the row to select is chosen again
    // afterwards.
    m_model->setLines(m_order.load(m_browser.BuildGroupFilter()));
    // Widths are recomputed because footer totals and cell texts change with the lines.
    layoutColumns();
    if (code != QLatin1String("0")) {
        const int row = m_model->lines().find(code);
        // A code that is not found selects the last row; with no rows this passes -1, which
        // selectRow ignores.
        selectRow(row >= 0 ? row : m_model->rowCount() - 1);
    }
    m_footer->update();
}

void OrderForm::layoutColumns()
{
    using namespace orders;
    for (int c : {Code, Producer, Limit, Prepacking, Cold, PriceBS})
        m_grid->setColumnHidden(c, true);
    m_grid->setColumnWidth(Name, 435);
    // 50 px, or what the column's texts and footer need in this font.
    for (int c : {ExpirationDate, Balance, Price, Quantity, Sum}) {
        const int footer = m_footer->fontMetrics().horizontalAdvance(m_model->footer(c)) + 10;
        // The cast reaches the public QAbstractItemView overload, and virtual dispatch still runs
        // QTableView's. For example, a footer measuring 48 px gives 58, so the column is at least
        // 58 px even when every cell is narrower.
        m_grid->setColumnWidth(c,
                               std::max({50, static_cast<QAbstractItemView *>(m_grid)->sizeHintForColumn(c), footer}));
    }
}

void OrderForm::selectRow(int row)
{
    if (row < 0 || m_model->rowCount() == 0)
        return;
    // Clamps a row past the end: row 7 in a 5-line list becomes 4.
    row = std::min(row, m_model->rowCount() - 1);
    m_grid->setCurrentIndex(m_model->index(row, orders::Name));
}

void OrderForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the grid so the first typed digit already passes through the filter.
    m_grid->setFocus();
}

bool OrderForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress)
        return ZakazNowEhKeyDown(static_cast<QKeyEvent *>(event)->key());
    return QDialog::eventFilter(watched, event);
}

// True when the key was ours; every other key is left to the grid.
bool OrderForm::ZakazNowEhKeyDown(int key)
{
    // Escape accepts rather than rejects, so it closes the dialog exactly as Enter does.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        accept();
        return true;
    }
    using Key = orders::QuantityTyping::Key;
    Key kind;
    QChar digit;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {  // main keyboard and keypad alike
        kind = Key::Digit;
        // Qt's digit keys are consecutive, so Key_7 minus Key_0 is 7, giving '7'.
        digit = QChar(u'0' + (key - Qt::Key_0));
    } else if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        kind = Key::Clear;
    } else {
        return false;
    }
    // With an empty order, digits and clear keys are still consumed and do nothing.
    if (m_model->rowCount() == 0)
        return true;
    // With no current index the row is -1, so typing acts on the first line.
    const int row = std::max(m_grid->currentIndex().row(), 0);
    // A copy of the line is taken because the reload after the press replaces the model's lines.
    const orders::OrderLine line = m_model->line(row);
    try {
        m_typing.press(kind, digit, line, m_order, *m_ui);
    } catch (const AppError &e) {
        // An operation holding the database (a price update) refuses the write.
        m_ui->showError(e.message());
    }
    // The order is reloaded even after an error, so the grid shows what the database holds;
    // selectRow then clamps the row if the list got shorter.
    ShowCurrentOrder(QStringLiteral("0"));
    selectRow(row);
    return true;
}

void OrderForm::Button1Click()
{
    // Answering No leaves the order and the grid untouched.
    if (!m_ui->askYesNo(QStringLiteral("Вы действительно хотите удалить все позиции из заказа?")))
        return;
    try {
        m_order.clearAll();
    } catch (const AppError &e) {
        m_ui->showError(e.message());
    }
    ShowCurrentOrder(QStringLiteral("0"));
}
