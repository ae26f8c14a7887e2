/*
 * A tab lists the orders of a chosen period and, on double click or Enter, shows one order's lines
 * in the same grid and model. m_linesMode records which view is shown and selects the column
 * weights and the footer's "Итого:" column. Escape, "Назад", a period change and showing the page
 * all return to the list. Resend, change and delete act on the number under the cursor, return to
 * the list when the orders function reports success, and show any AppError. Reading the list,
 * opening an order, change and delete return early while m_db is null, that is, until setup gives
 * a database.
 */
#include "ui/orders/OrdersPage.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "orders/OrderHistory.h"
#include "ui/common/GridFooter.h"
#include "ui/common/OwnKeyReleases.h"
#include "ui/common/PeriodFilter.h"
#include "ui/common/ResultRowsModel.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Relative weights of the columns; "Колво" of the list keeps a plain width.
const QList<QPair<QString, double>> kListWeights{{"№", 20},     {"Дата", 50},   {"Время", 50},   {"Колво", 40},
                                                 {"Сумма", 50}, {"Статус", 50}, {"ДопУсл", 100}, {"guid", 0}};
// Weights for an order's lines; a weight of 0 gives a share of 0.
const QList<QPair<QString, double>> kLinesWeights{
    {"№", 0},      {"Код", 10},   {"Наименование", 50}, {"Производитель", 50}, {"Годен", 10},    {"Цена", 10},
    {"Колво", 10}, {"Сумма", 10}, {"Остаток", 0},       {"Фасовка", 0},        {"Мин\\заказ", 0}};

// Each weight becomes its fraction of the total, scaled by 0.98. The list weights total 360, so
// "Дата" (50) gets 50/360 × 0.98 ≈ 0.136.
QList<QPair<QString, double>> shares(const QList<QPair<QString, double>> &weights)
{
    double total = 0;
    for (const auto &w : weights)
        total += w.second;
    QList<QPair<QString, double>> out;
    for (const auto &[name, w] : weights)
        out.append({name, w / total * 0.98});  // leave room for the scroll bar
    return out;
}

QPushButton *button(const char *caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

OrdersPage::OrdersPage(QWidget *parent)
    : QWidget(parent),
      m_period(new PeriodFilter(QStringLiteral("OrdersDateTimeStart"), QStringLiteral("OrdersDateTimeEnd"), this)),
      m_grid(new QTableView(this)), m_model(new ResultRowsModel(this))
{
    m_grid->setObjectName(QStringLiteral("ZakazyTableEh"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->installEventFilter(this);
    acceptOwnKeyReleasesOnly(m_grid);  // Enter and Esc act on the release
    m_footer = new GridFooter(
        m_grid, [this](int c) { return footerText(c); }, this);
    connect(m_grid, &QTableView::doubleClicked, this, &OrdersPage::ZakazyTableEhDblClick);
    // Any change of period goes back to the list view.
    connect(m_period, &PeriodFilter::changed, this, [this] {
        m_linesMode = false;
        ShowOrderList();
    });

    auto *buttons = new QHBoxLayout;
    auto *resend = button("Отправить", "ReSendOrderButton", this);
    auto *change = button("Изменить", "ChangeOrderButton", this);
    auto *remove = button("Удалить", "DeleteOrderButton", this);
    auto *import = button("Импорт", "ImportOrderButton", this);
    auto *print = button("Печать", "PrintOrderButton", this);
    auto *back = button("Назад", "BackOrderButton", this);
    import->setEnabled(false);  // order import comes with its own window
    print->setEnabled(false);   // until an order is selected
    for (QPushButton *b : {resend, change, remove, import, print, back})
        buttons->addWidget(b);
    buttons->addStretch(1);
    connect(resend, &QPushButton::clicked, this, &OrdersPage::ReSendOrderButtonClick);
    connect(change, &QPushButton::clicked, this, &OrdersPage::ChangeOrderButtonClick);
    connect(remove, &QPushButton::clicked, this, &OrdersPage::DeleteOrderButtonClick);
    connect(back, &QPushButton::clicked, this, &OrdersPage::BackOrderButtonClick);
    connect(import, &QPushButton::clicked, this, &OrdersPage::importRequested);
    connect(print, &QPushButton::clicked, this, &OrdersPage::printRequested);
    m_import = import;
    m_print = print;
    // Print follows currentNumber on every cursor move and model reset; lines also have a "№"
    // column, so it is read there in lines mode too.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &OrdersPage::updatePrintButton);
    connect(m_model, &QAbstractItemModel::modelReset, this, &OrdersPage::updatePrintButton);

    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Период заказов"), this));
    l->addWidget(m_period, 0, Qt::AlignLeft);
    l->addWidget(m_grid, 1);
    l->addWidget(m_footer);
    l->addLayout(buttons);
}

void OrdersPage::setup(Database &db, Interaction &ui, ExchangeSession *session)
{
    m_db = &db;
    m_ui = &ui;
    m_session = session;
}

void OrdersPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_linesMode = false;
    ShowOrderList();
}

void OrdersPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void OrdersPage::fitColumns()
{
    // With no rows, column fitting is skipped, but the footer is still centred and repainted.
    if (!m_model->rows().isEmpty())
        FitColumns(m_grid, m_model->rows(), shares(m_linesMode ? kLinesWeights : kListWeights));
    m_footer->setCentred(m_model->rows().column(m_linesMode ? QStringLiteral("Наименование") : QStringLiteral("Дата")));
    m_footer->update();
}

QString OrdersPage::footerText(int column) const
{
    const ResultRows &rows = m_model->rows();
    const QString name = rows.columns.value(column);
    // In the list, the "Дата" column reads "Итого:"; in lines mode, "Наименование" does.
    if (name == (m_linesMode ? QStringLiteral("Наименование") : QStringLiteral("Дата")))
        return QStringLiteral("Итого:");
    if (name == QStringLiteral("Колво"))
        return QString::number(qint64(rows.sum(name)));
    if (name == QStringLiteral("Сумма"))
        return num::fixed2(rows.sum(name));
    return {};
}

void OrdersPage::ShowOrderList()
{
    if (!m_db)
        return;
    // The period comes from the filter's two date edits.
    ResultRows rows = orders::ShowOrderList(*m_db, m_period->start()->date(), m_period->end()->date());
    // With no rows the columns stay as they were.
    m_model->setRows(std::move(rows));
    fitColumns();
}

int OrdersPage::currentNumber() const
{
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    // Callers treat 0 as no order selected.
    return m_model->rows().value(row, QStringLiteral("№")).toInt();
}

void OrdersPage::ZakazyTableEhDblClick()
{
    m_linesMode = true;
    if (!m_db || m_model->rows().isEmpty())
        return;
    // The number is read before setRows replaces the list with the lines.
    const int number = currentNumber();
    m_model->setRows(orders::OrderLinesOf(*m_db, number));
    fitColumns();
}

bool OrdersPage::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release rather than the press, paired with acceptOwnKeyReleasesOnly. The event
    // is then passed to the base filter in every case.
    if (watched == m_grid && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (!m_model->rows().isEmpty()) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                ZakazyTableEhDblClick();
            else if (key == Qt::Key_Escape)
                BackOrderButtonClick();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OrdersPage::BackOrderButtonClick()
{
    m_linesMode = false;
    ShowOrderList();
}

void OrdersPage::ReSendOrderButtonClick()
{
    const int number = currentNumber();
    if (number == 0)
        return;
    // Without a session, the resend is handed out as a signal carrying the number.
    if (!m_session) {
        Q_EMIT resendRequested(number);
        return;
    }
    try {
        // Back to the list only when the resend reports true.
        if (orders::ReSendOrderButtonClick(*m_session, number))
            BackOrderButtonClick();
    } catch (const AppError &e) {
        m_ui->showError(e.message());
    }
}

void OrdersPage::ChangeOrderButtonClick()
{
    const int number = currentNumber();
    if (!m_db || number == 0)
        return;
    bool moved = false;
    try {
        moved = orders::ChangeOrderButtonClick(*m_db, *m_ui, number);
    } catch (const AppError &e) {
        // Refused (an operation holds the database): the order stays in the history.
        m_ui->showError(e.message());
        return;
    }
    // A moved order reloads the list and signals orderMovedBack; otherwise the price grid is asked
    // to refresh.
    if (moved) {
        BackOrderButtonClick();
        Q_EMIT orderMovedBack();
    } else {
        Q_EMIT priceGridRefreshRequested();
    }
}

void OrdersPage::DeleteOrderButtonClick()
{
    const int number = currentNumber();
    if (!m_db || number == 0)
        return;
    try {
        // The list is reloaded only when the delete reports true.
        if (orders::DeleteOrderButtonClick(*m_db, *m_ui, number))
            BackOrderButtonClick();
    } catch (const AppError &e) {
        m_ui->showError(e.message());
    }
}

void OrdersPage::updatePrintButton()
{
    m_print->setEnabled(currentNumber() != 0);
}

void OrdersPage::setImportEnabled(bool on)
{
    m_import->setEnabled(on);
}
