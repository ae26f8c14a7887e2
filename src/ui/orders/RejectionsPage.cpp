/*
 * Lists the documents with rejections for the chosen period and, after a double click, the
 * rejected items of one document, with m_itemMode telling which view is current. TabSheet6Show is
 * the single reload point. Showing the page, changing the period, drilling down and going back all
 * call it, and it picks the query, titles and width shares for the current mode. setup must come
 * first, because until a database is set TabSheet6Show does nothing.
 */
#include "ui/orders/RejectionsPage.h"

#include "core/AppError.h"
#include "core/Interaction.h"
#include "db/Database.h"
#include "rejections/RejectionList.h"
#include "ui/common/PeriodFilter.h"
#include "ui/common/ResultRowsModel.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Width shares by column name for the documents view: three equal thirds.
const QList<QPair<QString, double>> kDocumentShares{{"Документ", 0.33}, {"Дата", 0.33}, {"Поставщик", 0.33}};
// Width shares for the items view, by database column. Producer has a share of 0, and all the
// shares add up to 0.96.
const QList<QPair<QString, double>> kItemShares{{"doc", 0.06},   {"code", 0.055},           {"data", 0.055},
                                                {"name", 0.29},  {"manufacturer", 0.2},     {"serial", 0.04},
                                                {"price", 0.04}, {"quantity_reject", 0.06}, {"quantity", 0.06},
                                                {"producer", 0}, {"summ_reject", 0.06},     {"summ", 0.04}};
// Long titles of narrow columns on two lines.
const QStringList kItemTitles{"Документ",
                              "Код\nтовара",
                              "Дата",
                              "Наименование товара",
                              "Производитель",
                              "Серия",
                              "Цена",
                              "Отказанное\nколичество",
                              "Заказанное\nколичество",
                              "Поставщик",
                              "Отказ\nна сумму",
                              "Сумма\nзаказа"};

}  // namespace

RejectionsPage::RejectionsPage(QWidget *parent)
    : QWidget(parent),
      m_period(new PeriodFilter(QStringLiteral("RejectDateTimeStart"), QStringLiteral("RejectDateTimeEnd"), this)),
      m_grid(new QTableView(this)), m_model(new ResultRowsModel(this))
{
    m_grid->setObjectName(QStringLiteral("RejectionTableEh"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_grid, &QTableView::doubleClicked, this, &RejectionsPage::RejectionTableEhDblClick);
    // Any change of the period reloads the grid at once, in whichever mode is current.
    connect(m_period, &PeriodFilter::changed, this, &RejectionsPage::TabSheet6Show);

    auto *back = new QPushButton(QStringLiteral("Назад"), this);
    back->setObjectName(QStringLiteral("RejectBackButton"));
    connect(back, &QPushButton::clicked, this, &RejectionsPage::RejectBackButtonClick);

    auto *top = new QHBoxLayout;
    top->addWidget(m_period);
    top->addWidget(back);
    top->addStretch(1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(m_grid, 1);
}

void RejectionsPage::setup(Database &db, Interaction &ui)
{
    m_db = &db;
    m_ui = &ui;
}

void RejectionsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Reloaded each time the page is shown, so rejections fetched while it was hidden appear.
    TabSheet6Show();
}

void RejectionsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void RejectionsPage::fitColumns()
{
    FitColumns(m_grid, m_model->rows(), m_itemMode ? kItemShares : kDocumentShares);
}

void RejectionsPage::TabSheet6Show()
{
    // Nothing is loaded before setup or while the database has no Rejection table. The grid keeps
    // what it showed before.
    if (!m_db || !m_db->hasTable(QStringLiteral("Rejection")))
        return;
    try {
        // The items view loads the lines of m_document with the two-line titles. The documents
        // view loads by the period's start and end dates.
        if (m_itemMode)
            m_model->setRows(rejections::RejectionItems(*m_db, m_document), kItemTitles);
        else
            m_model->setRows(rejections::RejectionDocuments(*m_db, m_period->start()->date(), m_period->end()->date()));
    } catch (const AppError &) {
        // Any AppError from either query is reported as there being no rejections. The column
        // widths are then left as they were.
        m_ui->showMessage(QStringLiteral("Отказов нет"));
        return;
    }
    fitColumns();
}

void RejectionsPage::RejectionTableEhDblClick()
{
    // Drilling down works only from the documents view, with rows loaded and a valid current row.
    if (m_itemMode || m_model->rows().isEmpty() || !m_grid->currentIndex().isValid())
        return;
    // The document is read from the current row's "Документ" column before the mode switches,
    // because the rows change on reload.
    m_document = m_model->rows().value(m_grid->currentIndex().row(), QStringLiteral("Документ")).toString();
    m_itemMode = true;
    TabSheet6Show();
}

void RejectionsPage::RejectBackButtonClick()
{
    // Going back keeps the period and reloads the documents. m_document stays set until the next
    // drill-down replaces it.
    m_itemMode = false;
    TabSheet6Show();
}
