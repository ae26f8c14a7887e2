/*
 * Builds the price tab's fixed-width side bar: four titled panels stacked top to bottom, then a
 * stretch that pushes the site panel to the bottom edge. Every control is created in the member
 * initializer list, named through named(), and only placed and configured in the body. No signal
 * is wired to the page here; the only connection is the control panel's own unfolding. The groups
 * list gets one unchecked, checkable row per entry of goodsGroups().
 */
#include "ui/price/PriceSideBar.h"

#include "price/GoodsGroups.h"
#include "ui/common/CollapsiblePanel.h"
#include "ui/common/IdleProgress.h"
#include "ui/common/LinkLabel.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands the same pointer back, so a control can be created, named and
// stored in one initializer expression.
template <typename W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton *namedButton(const char *name, const QString &text, QWidget *parent)
{
    auto *b = named(new QPushButton(text, parent), name);
    // Every button made here shares this 30-pixel minimum height, exchange and order buttons
    // alike.
    b->setMinimumHeight(30);
    return b;
}

QPlainTextEdit *memo(const char *name, QWidget *parent)
{
    auto *m = named(new QPlainTextEdit(parent), name);
    // Read-only with a fixed 96-pixel height: both description memos only display text and never
    // make the side bar taller.
    m->setReadOnly(true);
    m->setFixedHeight(96);
    return m;
}

}  // namespace

PriceSideBar::PriceSideBar(QWidget *parent)
    : QWidget(parent), controlPanel(named(new CollapsiblePanel(QStringLiteral("Управление"), this), "ControlPanel")),
      priceUpdate(namedButton("PriceUpdateButton", QStringLiteral("Обновить прайс"), this)),
      getBill(namedButton("GetBillButton", QStringLiteral("Получить накладные"), this)),
      getRejection(namedButton("GetRejectionButton", QStringLiteral("Отказы"), this)),
      sendOrder(namedButton("SendOrderButton", QStringLiteral("Отправить заказ"), this)),
      progress(named(new QProgressBar(this), "OperationProgress")),
      groupsPanel(named(new CollapsiblePanel(QStringLiteral("Группы товаров"), this), "GroupsPanel")),
      groups(named(new QListWidget(this), "TypeOfGoodsList")),
      descriptionPanel(named(new CollapsiblePanel(QStringLiteral("Описание товара"), this), "DescriptionPanel")),
      goodsDescription(memo("GoodsDescriptionMemo", this)), moreDescription(memo("MoreDescriptionMemo", this)),
      orderNow(namedButton("OrderNowButton", QStringLiteral("Текущий заказ"), this)),
      moreInfo(named(new QPlainTextEdit(this), "MoreInfoMemo")), sitePanel(named(new QWidget(this), "SitePanel")),
      siteLink(named(new LinkLabel(sitePanel), "Label2"))
{
    // The bar keeps 240 pixels whatever the page's width; everything below lays out within that.
    setFixedWidth(240);
    progress->setValue(0);
    showPercentOnlyWhileRunning(progress);
    // The list order is the top-to-bottom order in the control panel, with the progress bar last.
    for (QWidget *w : std::initializer_list<QWidget *>{priceUpdate, getBill, getRejection, sendOrder, progress})
        controlPanel->body()->addWidget(w);
    // The panel holds the exchange buttons: it never stays folded.
    connect(controlPanel, &CollapsiblePanel::collapsed, controlPanel, [this] { controlPanel->setCollapsed(false); });

    for (const GoodsGroup &g : goodsGroups()) {
        auto *item = new QListWidgetItem(QString::fromUtf8(g.caption), groups);
        // Checkable but not selectable: a click toggles the check and no row becomes selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Tall enough to show every row without scrolling, taking each row as tall as the first: 8
    // groups of 20 pixels in a 1-pixel frame give 8×20 + 2 = 162 pixels.
    groups->setFixedHeight(groups->sizeHintForRow(0) * groups->count() + 2 * groups->frameWidth());
    groupsPanel->body()->addWidget(groups);
    // Only this panel is folded here; the description and order panels are left as constructed.
    groupsPanel->setCollapsed(true);

    descriptionPanel->body()->addWidget(goodsDescription);
    descriptionPanel->body()->addWidget(moreDescription);

    auto *orderPanel = named(new QWidget(this), "OrderNowPanel");
    auto *orderLayout = new QVBoxLayout(orderPanel);
    orderLayout->setContentsMargins(6, 4, 6, 4);
    orderLayout->addWidget(orderNow);
    auto *moreInfoCaption = new QLabel(QStringLiteral("Дополнительная информация о заказе"), orderPanel);
    moreInfoCaption->setWordWrap(true);
    orderLayout->addWidget(moreInfoCaption);
    moreInfo->setFixedHeight(70);
    orderLayout->addWidget(moreInfo);

    auto *siteLayout = new QVBoxLayout(sitePanel);
    siteLayout->setContentsMargins(6, 4, 6, 4);
    siteLayout->addWidget(new QLabel(QStringLiteral("Перейти на наш сайт"), sitePanel));
    siteLayout->addWidget(siteLink);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controlPanel);
    layout->addWidget(groupsPanel);
    layout->addWidget(descriptionPanel);
    layout->addWidget(orderPanel);
    // The stretch takes all spare height, keeping the site panel at the bottom and the other
    // panels packed at the top.
    layout->addStretch(1);
    layout->addWidget(sitePanel);
}
