/*
 * Builds the price page: a fixed-width side bar of three collapsible panels beside a row with a
 * search line, two red notice labels and an export button, above the price grid. The control panel
 * holds the four exchange buttons and the progress bar. setGridFontSize changes the grid font and
 * its row height together.
 */
#include "PricePage.h"

#include "CollapsiblePanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Exchange and export buttons share a minimum height of 30 px and are tagged with their object
// names.
QPushButton *namedButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumHeight(30);
    return b;
}

}  // namespace

PricePage::PricePage(QWidget *parent) : QWidget(parent)
{
    auto *side = new QWidget(this);
    // The side bar keeps 230 px whatever the window width; the grid's column takes the rest.
    side->setFixedWidth(230);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);

    m_controlPanel = new CollapsiblePanel(QStringLiteral("Управление"), side);
    m_controlPanel->setObjectName(QStringLiteral("ControlPanel"));
    m_priceUpdate = namedButton(QStringLiteral("PriceUpdateButton"), QStringLiteral("Обновить прайс"), side);
    m_getBill = namedButton(QStringLiteral("GetBillButton"), QStringLiteral("Получить накладные"), side);
    m_getRejection = namedButton(QStringLiteral("GetRejectionButton"), QStringLiteral("Отказы"), side);
    m_sendOrder = namedButton(QStringLiteral("SendOrderButton"), QStringLiteral("Отправить заказ"), side);
    m_progress = new QProgressBar(side);
    m_progress->setObjectName(QStringLiteral("OperationProgress"));
    m_progress->setValue(0);
    for (QWidget *w : std::initializer_list<QWidget *>{m_priceUpdate, m_getBill, m_getRejection, m_sendOrder, m_progress})
        m_controlPanel->body()->addWidget(w);
    // The panel holds the exchange buttons: it never stays folded.
    connect(m_controlPanel, &CollapsiblePanel::collapsed, m_controlPanel,
            [this] { m_controlPanel->setCollapsed(false); });

    auto *groups = new CollapsiblePanel(QStringLiteral("Группы товаров"), side);
    groups->setObjectName(QStringLiteral("GroupsPanel"));
    // Groups start folded, while description starts open.
    groups->setCollapsed(true);
    auto *description = new CollapsiblePanel(QStringLiteral("Описание товара"), side);
    description->setObjectName(QStringLiteral("DescriptionPanel"));

    sideLayout->addWidget(m_controlPanel);
    sideLayout->addWidget(groups);
    sideLayout->addWidget(description);
    sideLayout->addStretch(1);

    // Both labels start empty and stand out in bold red once other code sets their text.
    m_label12 = new QLabel(this);
    m_label12->setObjectName(QStringLiteral("Label12"));
    m_label12->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_label7 = new QLabel(this);
    m_label7->setObjectName(QStringLiteral("Label7"));
    m_label7->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("FiltrEdit"));
    m_filter->setPlaceholderText(QStringLiteral("Поиск по наименованию"));
    m_filter->setClearButtonEnabled(true);

    auto *exportButton = namedButton(QStringLiteral("PriceExportButton"), QStringLiteral("Экспорт прайса"), this);
    exportButton->setEnabled(true);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("PriceTableEh"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A 20 px row height applies until setGridFontSize replaces it.
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Наименование:"), this));
    top->addWidget(m_filter, 1);
    top->addWidget(m_label12);
    top->addWidget(m_label7);
    top->addWidget(exportButton);

    auto *main = new QVBoxLayout;
    main->addLayout(top);
    main->addWidget(m_grid, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(side);
    layout->addLayout(main, 1);
}

void PricePage::setGridFontSize(int points)
{
    QFont f = m_grid->font();
    f.setPointSize(points);
    m_grid->setFont(f);
    // Row height follows the font, e.g. a font metrics height of 16 gives 22 px rows.
    m_grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
}
