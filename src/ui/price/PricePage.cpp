#include "ui/price/PricePage.h"

#include "core/AppError.h"

#include "settings/Settings.h"
#include "ui/price/ShelfLifeFilter.h"
#include "price/GoodsDescription.h"
#include "price/PriceQuery.h"
#include "ui/common/CachedTextDelegate.h"
#include "ui/common/CollapsiblePanel.h"
#include "ui/common/GridFont.h"
#include "ui/orders/OrderForm.h"
#include "ui/price/PriceFilterHeader.h"
#include "ui/price/PriceFindDialog.h"
#include "ui/price/PriceSideBar.h"
#include "ui/window/WindowInteraction.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

PricePage::PricePage(Database &db, const Clock &clock, QWidget *parent)
    : QWidget(parent), m_db(db), m_browser(db, m_model), m_order(db), m_typeAhead(clock, 2000)
{
    m_side = new PriceSideBar(this);
    m_windowUi = std::make_unique<WindowInteraction>(this, nullptr, m_side->progress);
    m_ui = m_windowUi.get();

    m_label12 = new QLabel(this);
    m_label12->setObjectName(QStringLiteral("Label12"));
    m_label12->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_label7 = new QLabel(this);
    m_label7->setObjectName(QStringLiteral("Label7"));
    m_label7->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_stockLabel = new QLabel(this);
    m_stockLabel->setObjectName(QStringLiteral("StockLabel"));
    QFont stockFont(QStringLiteral("Tahoma"));
    stockFont.setPixelSize(17);
    m_stockLabel->setFont(stockFont);
    m_stockLabel->setStyleSheet(QStringLiteral("color: blue;"));

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("FiltrEdit"));
    m_filter->setPlaceholderText(QStringLiteral("часть наименования"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setMaximumWidth(320);
    m_layoutNote = new QLabel(this);
    m_layoutNote->setObjectName(QStringLiteral("LayoutNoteLabel"));
    m_layoutNote->setStyleSheet(QStringLiteral("color: gray;"));
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_model.setNameFilter(t);
        // Goods found by the keys in the other layout: say so, quietly.
        const QString &other = m_model.layoutCorrection();
        m_layoutNote->setText(other.isEmpty() ? QString() : QStringLiteral("Показано по раскладке: ") + other);
    });

    auto *exportButton = new QPushButton(QStringLiteral("Экспорт Прайса"), this);
    exportButton->setObjectName(QStringLiteral("PriceExportButton"));
    exportButton->setMinimumHeight(30);
    auto *loadOrderButton = new QPushButton(QStringLiteral("Импорт заказа"), this);
    loadOrderButton->setObjectName(QStringLiteral("LoadOrderBtn"));
    loadOrderButton->setMinimumHeight(30);
    connect(exportButton, &QPushButton::clicked, this, &PricePage::priceExportRequested);
    connect(loadOrderButton, &QPushButton::clicked, this, &PricePage::orderImportRequested);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("PriceTableEh"));
    m_grid->setModel(&m_model);
    // A keystroke repaints every visible cell: their texts are shaped once.
    m_grid->setItemDelegate(new CachedTextDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->setFont(gridFont(m_grid->font()));
    m_filterHeader = new PriceFilterHeader(m_model, m_grid);
    m_grid->setHorizontalHeader(m_filterHeader);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    // A click on a title sorts by it, again the other way; the price list's
    // own order until the first click.
    m_filterHeader->setSectionsClickable(true);
    m_filterHeader->setSortIndicatorShown(true);
    m_filterHeader->setSortIndicator(-1, Qt::AscendingOrder);
    connect(m_filterHeader, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        m_model.sort(column, order);
        m_grid->scrollTo(m_grid->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    connect(&m_model, &price::PriceTableModel::filtered, this, &PricePage::showFirstRow);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->setFixedWidth(12);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, &PricePage::putGoodsIntoOrder);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showDescription(current.row()); });

    // The type-ahead box floats over the grid and shows only while typing.
    m_quickSearch = new QLineEdit(this);
    m_quickSearch->setObjectName(QStringLiteral("FiltrTuneEdit"));
    m_quickSearch->setFixedWidth(260);
    m_quickSearch->setFocusPolicy(Qt::NoFocus);
    m_quickSearch->hide();
    connect(m_quickSearch, &QLineEdit::textChanged, this, &PricePage::FiltrTuneEditChange);
    m_timer3 = new QTimer(this);
    m_timer3->setObjectName(QStringLiteral("Timer3"));
    m_timer3->setInterval(2000);
    connect(m_timer3, &QTimer::timeout, this, &PricePage::Timer3Timer);

    m_find = new PriceFindDialog(
        m_model, m_grid, [this](int row) { showRow(row); }, this);
    m_findAction = new QAction(QStringLiteral("Найти в прайсе..."), this);
    m_findAction->setObjectName(QStringLiteral("PriceFindAction"));
    m_findAction->setShortcut(QKeySequence::Find);
    m_findAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_findAction, &QAction::triggered, m_find, &PriceFindDialog::start);
    addAction(m_findAction);

    m_orderForm = new OrderForm(db, clock, m_browser, *m_ui, this);
    connect(m_orderForm, &OrderForm::formClosed, this, &PricePage::orderFormClosed);
    connect(m_side->orderNow, &QPushButton::clicked, this, &PricePage::OrderNowButtonClick);
    connect(m_side->groups, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        TypeOfGoodsListClickCheck(m_side->groups->row(item), item->checkState() == Qt::Checked);
    });

    // The filters and the rest stand in one row, or in two where one row
    // would cut them (a narrow window): see fitTopRow.
    m_filter->setMinimumWidth(180);
    m_filters = new QHBoxLayout;
    m_filters->addWidget(new QLabel(QStringLiteral("Фильтр прайса"), this));
    m_filters->addWidget(m_filter, 1);
    m_filters->addWidget(m_layoutNote);
    m_shelfLife = new ShelfLifeFilter(m_model, clock, this);
    m_filters->addWidget(m_shelfLife);
    m_notices = new QHBoxLayout;
    // The goods' notice changes with every row: it takes the room left and
    // fitTopRow keeps room for it, so the rows stay put while moving about.
    m_stockLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_notices->addWidget(m_stockLabel, 1);
    m_notices->addWidget(m_label12);
    m_notices->addWidget(m_label7);
    m_notices->addWidget(loadOrderButton);
    m_notices->addWidget(exportButton);
    m_topRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_topRow->addLayout(m_filters, 1);
    m_topRow->addLayout(m_notices, 1);

    auto *main = new QVBoxLayout;
    main->addLayout(m_topRow);
    main->addWidget(m_grid, 1);

    // On a low screen the side bar scrolls rather than squeezing its buttons.
    auto *sideScroll = new QScrollArea(this);
    sideScroll->setObjectName(QStringLiteral("SideBarScroll"));
    sideScroll->setWidget(m_side);
    sideScroll->setWidgetResizable(true);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll->setFocusPolicy(Qt::NoFocus);  // its buttons are the stops, and bring it along
    sideScroll->setFixedWidth(m_side->minimumWidth() + sideScroll->verticalScrollBar()->sizeHint().width());
    m_sideScroll = sideScroll;

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(sideScroll);
    layout->addLayout(main, 1);
}

PricePage::~PricePage() = default;

QProgressBar *PricePage::progress() const
{
    return m_side->progress;
}
CollapsiblePanel *PricePage::controlPanel() const
{
    return m_side->controlPanel;
}
QPushButton *PricePage::priceUpdateButton() const
{
    return m_side->priceUpdate;
}
QPushButton *PricePage::getBillButton() const
{
    return m_side->getBill;
}
QPushButton *PricePage::getRejectionButton() const
{
    return m_side->getRejection;
}
QPushButton *PricePage::sendOrderButton() const
{
    return m_side->sendOrder;
}
QWidget *PricePage::sitePanel() const
{
    return m_side->sitePanel;
}
LinkLabel *PricePage::siteLink() const
{
    return m_side->siteLink;
}

QString PricePage::moreInfo() const
{
    return m_side->moreInfo->toPlainText();
}

void PricePage::setMoreInfo(const QString &text)
{
    m_side->moreInfo->setPlainText(text);
}

void PricePage::setGoodsDescription(const QString &text)
{
    m_side->goodsDescription->setPlainText(text);
}

void PricePage::setInteraction(Interaction &ui)
{
    m_ui = &ui;
    m_orderForm->setInteraction(ui);
}

void PricePage::setGridFontSize(int points)
{
    QFont f = m_grid->font();
    f.setPointSize(points);
    m_grid->setFont(f);
    m_grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
    // What the columns' texts need changes with the font.
    if (m_model.columnCount() > 0)
        applyColumnLayout();
}

void PricePage::placeQuickSearch(const QPoint &windowPos)
{
    m_quickSearch->move(mapFrom(window(), windowPos));
    m_quickSearch->raise();
}

void PricePage::useSettings(const Settings &settings)
{
    m_settings = &settings;
    m_shelfLife->setMonths(settings.intValue(cfg::ShortExpiryMonths, 6));
}

void PricePage::RefreshPriceGrid()
{
    applyShortExpirySetting();
    afterRefresh(m_browser.RefreshPriceGrid(*m_ui));
}

price::PriceGridLoad PricePage::prepareGridLoad()
{
    applyShortExpirySetting();
    return m_browser.prepareLoad();
}

void PricePage::showPriceGrid(price::PriceGridLoad &load)
{
    afterRefresh(m_browser.show(load, *m_ui));
}

void PricePage::applyShortExpirySetting()
{
    if (m_settings)
        m_shelfLife->setMonths(m_settings->intValue(cfg::ShortExpiryMonths, 6));
}

void PricePage::afterRefresh(price::PriceBrowser::Result result)
{
    switch (result) {
    case price::PriceBrowser::Result::StructureChanged:
        Q_EMIT priceUpdateRequested();
        return;
    case price::PriceBrowser::Result::Empty:
        applyColumnLayout();
        m_orderForm->ShowCurrentOrder(QStringLiteral("0"));
        break;
    case price::PriceBrowser::Result::Loaded:
        applyColumnLayout();
        gotoRememberedRow();
        break;
    }
    // Goods the groups and filters leave out are not described either.
    if (m_model.rowCount() == 0)
        clearDescription();
}

void PricePage::applyColumnLayout()
{
    const bool withPharmacy = m_model.withPharmacyPrice();
    const QList<price::Field> fields = price::columnFields(withPharmacy);
    const int columns = std::min(int(fields.size()), m_model.columnCount());
    // Shown before measured: the header measures no hidden section.
    const QList<double> fractions = price::columnFractions(withPharmacy);
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnHidden(c, fractions[c] == 0);
    // A column needs its caption; all but the name also need their texts (a
    // date, a stock figure), measured on the rows in view (the view's own
    // measure would take 1000 rows: a stall at every reload).
    const int rowHeight = std::max(1, m_grid->verticalHeader()->defaultSectionSize());
    m_grid->horizontalHeader()->setResizeContentsPrecision(m_grid->viewport()->height() / rowHeight + 1);
    QList<int> needed;
    auto *view = static_cast<QAbstractItemView *>(m_grid);
    for (int c = 0; c < columns; ++c) {
        int need = m_grid->horizontalHeader()->sectionSizeHint(c);
        if (fields[c] != price::Name)
            need = std::max(need, view->sizeHintForColumn(c));
        else
            need = std::max(need, nameMinimumWidth(m_grid->fontMetrics()));
        needed << need;
    }
    const QList<int> widths = price::columnWidths(m_grid->width(), withPharmacy, needed);
    for (int c = 0; c < columns; ++c) {
        if (widths[c] > 0)
            m_grid->setColumnWidth(c, widths[c]);
    }
}

int PricePage::nameMinimumWidth(const QFontMetrics &grid)
{
    // Room for a usual name whole ("Бензобарбитал табл. 100мг №20" and
    // longer): a narrow window scrolls sideways instead of cutting names.
    return std::max(260, 36 * grid.averageCharWidth());
}

void PricePage::gotoRememberedRow()
{
    const int rows = m_model.rowCount();
    if (rows == 0)
        return;
    // The goods last put into the order, wherever a new list or another
    // order has moved them; goods no longer shown leave the row number.
    const QString &code = m_browser.lastOrderedCode();
    int row = code.isEmpty() ? -1 : m_model.rowOfCode(code);
    if (row < 0)
        row = std::clamp(m_browser.rememberedRow(), 0, rows - 1);
    const QModelIndex index = m_model.index(row, m_model.columnOf(price::Name));
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void PricePage::fitTopRow()
{
    if (!m_topRow || !layout())
        return;
    const int room = width() - contentsMargins().left() - contentsMargins().right() - layout()->contentsMargins().left()
                     - layout()->contentsMargins().right() - m_sideScroll->width() - layout()->spacing();
    const int noticeRoom = 45 * QFontMetrics(m_stockLabel->font()).averageCharWidth();
    const int oneRow =
        m_filters->minimumSize().width() + m_notices->minimumSize().width() + noticeRoom + m_topRow->spacing();
    const auto direction = oneRow <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_topRow->direction() != direction)
        m_topRow->setDirection(direction);
}

bool PricePage::event(QEvent *event)
{
    // A notice's text changed what the row needs.
    if (event->type() == QEvent::LayoutRequest)
        fitTopRow();
    return QWidget::event(event);
}

void PricePage::resizeEvent(QResizeEvent *event)
{
    fitTopRow();
    QWidget::resizeEvent(event);
    // An empty price list keeps its layout too: the same columns, hidden or
    // sized, as the pharmacist will see once it is filled.
    if (isVisible() && m_model.columnCount() > 0) {
        applyColumnLayout();
        gotoRememberedRow();
    } else {
        m_layoutStale = true;  // resized on another page: laid out when shown
    }
}

void PricePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_layoutStale && m_model.columnCount() > 0) {
        m_layoutStale = false;
        applyColumnLayout();
        gotoRememberedRow();
    }
    // Back on this tab the keyboard is here too, so its keys (Ctrl+F) work
    // after a click on the tab; the focus had stayed on the page left.
    const QWidget *focus = window()->focusWidget();
    if (!focus || !isAncestorOf(focus))
        m_grid->setFocus(Qt::OtherFocusReason);
}

void PricePage::TypeOfGoodsListClickCheck(int item, bool checked)
{
    m_browser.setGroupChecked(item, checked);
    RefreshPriceGrid();
}

bool PricePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        return PriceTableEhKeyPress(key->text(), key->key());
    }
    return QWidget::eventFilter(watched, event);
}

// True when the key was consumed; keys without text (arrows, pages) move the grid.
bool PricePage::PriceTableEhKeyPress(const QString &text, int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        putGoodsIntoOrder();
        return true;
    }
    if (text.isEmpty() || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    if (m_model.rowCount() == 0)
        return true;
    // The search text is forgotten 2 s after its last change, even when the
    // timer's event has not been handled yet.
    if (!m_quickSearch->text().isEmpty() && !m_typeAhead.running())
        Timer3Timer();
    if (key == Qt::Key_Backspace) {
        m_quickSearch->setText(m_quickSearch->text().chopped(qMin<qsizetype>(1, m_quickSearch->text().size())));
    } else if (text[0].unicode() > 42 && text[0].isPrint()) {  // Delete (127) is above 42 too
        // Shown first: the row found is then kept clear of it.
        m_quickSearch->show();
        m_quickSearch->raise();
        m_quickSearch->setText(m_quickSearch->text() + text);
        m_timer3->start();
    }
    return true;
}

void PricePage::FiltrTuneEditChange(const QString &text)
{
    if (text.isEmpty())
        return;
    const int row = m_model.locate(text);
    if (row >= 0)
        showRow(row);
    m_timer3->start(2000);
    m_typeAhead.restart();
}

void PricePage::Timer3Timer()
{
    m_quickSearch->clear();
    m_quickSearch->hide();
    m_timer3->stop();
    m_typeAhead.stop();
}

void PricePage::showDescription(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    const price::GoodsDescription d = price::describeGoods(m_model, row);
    // Most filter keystrokes keep the same goods first: nothing is laid out
    // or restyled again then.
    const auto put = [](QPlainTextEdit *edit, const QString &text) {
        if (edit->toPlainText() != text)
            edit->setPlainText(text);
    };
    put(m_side->goodsDescription, d.goods.join(QLatin1Char('\n')));
    put(m_side->moreDescription, d.more.join(QLatin1Char('\n')));
    const QString style =
        d.stock.isEmpty() ? QStringLiteral("color: blue;") : QStringLiteral("color: rgb(255, 168, 18);");
    if (m_stockLabel->text() != d.stock || m_stockLabel->styleSheet() != style) {
        m_stockLabel->setText(d.stock);
        m_stockLabel->setStyleSheet(style);
    }
}

void PricePage::clearDescription()
{
    m_side->goodsDescription->clear();
    m_side->moreDescription->clear();
    m_stockLabel->clear();
    m_stockLabel->setStyleSheet(QStringLiteral("color: blue;"));
}

void PricePage::showRow(int row)
{
    const QModelIndex index = m_model.index(row, m_model.columnOf(price::Name));
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
    if (!m_quickSearch->isVisible())
        return;
    // The type-ahead box floats over the grid's lower part: a row it would
    // hide goes to the middle of the grid, or to its top when even that is under it.
    const QRect box(m_grid->viewport()->mapFrom(this, m_quickSearch->pos()), m_quickSearch->size());
    for (auto hint : {QAbstractItemView::PositionAtCenter, QAbstractItemView::PositionAtTop}) {
        if (!m_grid->visualRect(index).intersects(box))
            return;
        m_grid->scrollTo(index, hint);
    }
}

void PricePage::showFirstRow()
{
    if (m_model.rowCount() == 0) {
        clearDescription();
        return;
    }
    showRow(0);
    showDescription(0);  // also when row 0 was current before, with other goods
}

void PricePage::putGoodsIntoOrder()
{
    if (m_model.rowCount() == 0)
        return;
    const int row = std::max(m_grid->currentIndex().row(), 0);
    const QString code = m_model.text(row, price::Code).toString();
    m_browser.setRememberedRow(row);
    m_browser.setLastOrderedCode(code);
    try {
        m_order.addGoods(code);
    } catch (const AppError &e) {
        // An operation holding the database (a price update) refuses the write.
        m_ui->showError(e.message());
        return;
    }
    m_orderForm->ShowCurrentOrder(code);
    m_orderForm->open();
}

void PricePage::OrderNowButtonClick()
{
    m_orderForm->ShowCurrentOrder(QStringLiteral("0"));
    m_orderForm->open();
}
