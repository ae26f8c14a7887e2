/*
 * Builds the main window: six tabbed pages, menus, a status bar with a clock and a cancel button,
 * and two timers. It then hands the pages to wiring objects that share one WindowInteraction, one
 * ExchangeSession and one WindowOperations. Construction order matters because each step uses what
 * an earlier one made. Saved geometry and font are restored in the constructor, the other settings
 * are read at the first show (FormShow), and they are written back once at close (FormClose).
 * Closing is refused while an operation is busy unless the user agrees to cancel it.
 */
#include "ui/window/MainWindow.h"

#include "core/Clock.h"
#include "core/Version.h"
#include "exchange/ExchangeSession.h"
#include "settings/Settings.h"
#include "startup/ClientConfiguration.h"
#include "startup/Workspace.h"
#include "ui/common/PeriodFilter.h"
#include "ui/common/ScreenFit.h"
#include "ui/invoices/InvoiceDocuments.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/invoices/InvoiceLineChecks.h"
#include "ui/invoices/InvoicesWiring.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderImportWiring.h"
#include "ui/orders/OrderPrinting.h"
#include "ui/orders/OrdersPage.h"
#include "ui/orders/OrdersWiring.h"
#include "ui/orders/RejectionsPage.h"
#include "ui/price/PricePage.h"
#include "ui/service/AnnouncementsPage.h"
#include "ui/service/ClientInfoForm.h"
#include "ui/service/ConnectionSettingsPanel.h"
#include "ui/service/DbServiceForm.h"
#include "ui/service/HelpPanel.h"
#include "ui/service/PricingSettingsPanel.h"
#include "ui/service/SchedulePanel.h"
#include "ui/service/ServicePage.h"
#include "ui/window/AboutDialog.h"
#include "ui/window/GridColumnsWiring.h"
#include "ui/window/SettingsWriteEdge.h"
#include "ui/window/WindowInteraction.h"
#include "ui/window/WindowOperations.h"
#include "ui/window/WindowKeys.h"
#include "ui/window/WindowSessionHost.h"
#include "update/UpdateQuestion.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

MainWindow::MainWindow(Workspace &workspace, const Clock &clock, QWidget *parent)
    : QMainWindow(parent), m_ws(workspace), m_clock(clock)
{
    setObjectName(QStringLiteral("TMainForm"));
    // This is only the starting title: a client title from the database can replace it further
    // down, and m_baseTitle keeps whichever one ends up shown.
    setWindowTitle(QStringLiteral("Вельдана-Клиент: ") + QString::fromLatin1(ProgramVersion));
    setMinimumSize(1008, 600);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_price = new PricePage(m_ws.db(), m_clock, m_pages);
    m_price->useSettings(m_ws.settings());
    m_orders = new OrdersPage(m_pages);
    m_invoices = new InvoicesPage(m_ws.db(), m_ws.settings(), m_pages);
    m_rejections = new RejectionsPage(m_pages);
    m_announcements = new AnnouncementsPage(m_pages);
    m_service = new ServicePage(m_ws.db(), m_ws.settings(), m_pages);
    m_pages->addTab(m_price, QStringLiteral("Прайс"));
    m_pages->addTab(m_orders, QStringLiteral("Заказы"));
    m_pages->addTab(m_invoices, QStringLiteral("Электронные накладные"));
    m_pages->addTab(m_rejections, QStringLiteral("Отказы по заказам"));
    m_pages->addTab(m_announcements, QStringLiteral("Объявления"));
    m_pages->addTab(m_service, QStringLiteral("Сервис"));
    setCentralWidget(m_pages);
    // The flat margin field is enabled exactly when margin bands are off. The signal only reports
    // later switches, so the next line sets the first state from the checkbox itself.
    connect(m_service->pricing(), &PricingSettingsPanel::marginBandsSwitched, m_invoices,
            [this](bool bands) { m_invoices->setFlatMarginEnabled(!bands); });
    m_invoices->setFlatMarginEnabled(!m_service->pricing()->marginControl()->isChecked());
    // The pricing panel stays in its starting-up state until FormShow ends it, after the settings
    // have been loaded into the panels.
    m_service->pricing()->setStartingUp(true);

    // The status bar must come before WindowInteraction, which takes m_statusPanel, and before
    // buildOperations, which takes m_cancelOperation.
    buildMenus();
    buildStatusBar();
    buildTimers();
    // Status goes to the status bar label and progress goes to the price page's bar. The window
    // owns this object, and every later wiring object gets it by reference.
    m_interaction = std::make_unique<WindowInteraction>(this, m_statusPanel, m_price->progress());
    m_interaction->setSaveFolders(m_ws.settings());
    // Parented to the window, so it lives as long as the window and reports failed settings writes
    // through the same interaction.
    new SettingsWriteEdge(this, *m_interaction);  // owned by the window
    m_price->setInteraction(*m_interaction);

    connect(m_service, &ServicePage::fontSizeChanged, m_price, &PricePage::setGridFontSize);
    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::PageControl1Change);
    connect(m_price, &PricePage::orderFormClosed, this, [this] { m_pages->setCurrentWidget(m_price); });
    connect(m_price->priceUpdateButton(), &QPushButton::clicked, this, &MainWindow::PriceUpdateButtonClick);
    // The button says first that the window will close; the price update has asked already.
    connect(m_service->programUpdateButton(), &QPushButton::clicked, this, [this] {
        // askYesNo defaults to No, so only an explicit Yes starts the program update.
        if (m_interaction->askYesNo(update::ProgramUpdateQuestion()))
            ProgrammUpdateButtonClick();
    });
    // The grid asks from inside its own refresh: let that finish first.
    connect(m_price, &PricePage::priceUpdateRequested, this, &MainWindow::PriceUpdateButtonClick, Qt::QueuedConnection);

    restoreGeometryAndFont();
    m_invoices->loadPricingFromConfig();
    m_service->pricing()->loadPriceTypeForJV();
    // The title is replaced only when ClientWindowTitle returns a value. Otherwise the version
    // title from above stays.
    if (const auto title = ClientWindowTitle(m_ws.db()))
        setWindowTitle(*title);
    m_baseTitle = windowTitle();
    // The order is required. buildExchange needs m_interaction and creates m_sessionHost.
    // buildOperations needs m_exchange and m_cancelOperation. buildServiceDialogs uses both
    // m_sessionHost and m_interaction.
    buildExchange();
    buildOperations();
    buildServiceDialogs();
    new OrdersWiring(*this, m_ws, *m_interaction, m_orders, m_rejections);  // owned by the window
    new InvoicesWiring(*this, *m_interaction, m_invoices);                  // owned by the window
    // This needs *m_operations, so it can only come after buildOperations.
    new InvoiceDocuments(m_invoices, m_ws.db(), m_ws.settings(), *m_interaction,
                         *m_operations);                                                     // owned by the page
    new InvoiceLineChecks(m_invoices, m_ws.db(), m_ws.settings(), m_clock, *m_interaction);  // owned by the page
    new OrderPrinting(m_price->orderForm(), m_orders, m_ws.db(), m_ws.settings(), m_clock, *m_interaction, this);
    auto *orderImport = new OrderImportWiring(*this, m_ws, m_clock, *m_interaction, m_orders);  // owned by the window
    connect(orderImport, &OrderImportWiring::pricePageWanted, this, [this] { m_pages->setCurrentWidget(m_price); });
    // Grids are found by object name and through clientInfoForm(), so this must run after every
    // page and dialog, including ClientInfoForm, has been created.
    AttachColumnWidths(*this, m_ws.settings());
    BuildWindowKeys(*this, m_pages);
}

MainWindow::~MainWindow()
{
    // Without this, the window's child QObjects would delete it in QObject's destructor. That runs
    // after the unique_ptr members m_exchange and m_interaction, which it was built on, have
    // already been destroyed.
    delete m_operations;  // a worker still running is stopped before the session it copied goes
    m_operations = nullptr;
}

void MainWindow::buildServiceDialogs()
{
    // This uses the session host, which buildExchange creates, so this method must follow it.
    m_announcements->setup(m_ws.db(), *m_sessionHost);
    m_clientInfo = new ClientInfoForm(m_ws.db(), m_ws.settings(), this);
    m_clientInfo->showChoiceIn(m_service->clientName());
    m_dbService = new DbServiceForm(m_ws, m_clock, this);
    // Both dialogs are created once, owned by the window, and shown modally again at every click.
    connect(m_service->clientInfoButton(), &QPushButton::clicked, m_clientInfo, &QDialog::exec);
    connect(m_service->dbServiceButton(), &QPushButton::clicked, m_dbService, &QDialog::exec);
    // Pages read the database again when shown; the price grid is read now.
    connect(m_dbService, &DbServiceForm::databaseReplaced, m_price, &PricePage::RefreshPriceGrid);
    m_service->help()->setInteraction(*m_interaction);
    m_service->schedule()->setInteraction(*m_interaction);
    m_service->help()->attachSiteLink(m_price->sitePanel(), m_price->siteLink());
}

void MainWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("Файл"));
    QAction *exit = file->addAction(QStringLiteral("Выход"));
    exit->setObjectName(QStringLiteral("N2"));
    // Exit goes through close(), and so through closeEvent's busy check and the single FormClose.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // "Найти в прайсе..." with its Ctrl+F shown; from another tab it opens the price tab first.
    QMenu *price = menuBar()->addMenu(QStringLiteral("Прайс"));
    price->addAction(m_price->findAction());
    // The action already belongs to the price page. This extra connection only brings the price
    // tab forward when the action is used from another tab.
    connect(m_price->findAction(), &QAction::triggered, this, [this] { m_pages->setCurrentWidget(m_price); });

    QMenu *about = menuBar()->addMenu(QStringLiteral("О программе"));
    QAction *help = about->addAction(QStringLiteral("Справка"));
    help->setObjectName(QStringLiteral("N4"));
    connect(help, &QAction::triggered, this, [this] {
        // The dialog is built fresh on the stack and runs modally, so it is destroyed when closed.
        AboutDialog dialog(m_ws.settings(), this);
        dialog.exec();
    });
}

void MainWindow::buildStatusBar()
{
    m_clockPanel = new QLabel(this);
    m_clockPanel->setObjectName(QStringLiteral("StatusClock"));
    m_clockPanel->setFixedWidth(200);
    m_statusPanel = new QLabel(this);
    m_statusPanel->setObjectName(QStringLiteral("StatusText"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(m_clockPanel);
    // Stretch 1 gives the status text all the width the 200 px clock leaves. The cancel button,
    // added as permanent, stays at the right end.
    statusBar()->addWidget(m_statusPanel, 1);
    m_cancelOperation = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancelOperation->setObjectName(QStringLiteral("cancelOperationButton"));
    // The button stays disabled until an operation runs. buildOperations hands it to
    // WindowOperations, which controls it from then on.
    m_cancelOperation->setEnabled(false);
    // A click leaves the keyboard where the pharmacist was: the button is
    // disabled right after, and the page's keys (Ctrl+F) would go nowhere.
    m_cancelOperation->setFocusPolicy(Qt::TabFocus);
    statusBar()->addPermanentWidget(m_cancelOperation);
}

void MainWindow::buildTimers()
{
    // Timer1 fires every second to redraw the clock. Timer2 fires every 300000 ms (five minutes)
    // and only emits pollerTick for whoever listens.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &MainWindow::updateClock);
    m_timer1->start();

    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(300000);
    connect(m_timer2, &QTimer::timeout, this, &MainWindow::pollerTick);
    m_timer2->start();
    // Called once now so the clock is not blank during the first second.
    updateClock();
}

void MainWindow::updateClock()
{
    const QDateTime now = m_clock.now();
    // Shows day.month.year, two spaces, then 24-hour time with seconds.
    m_clockPanel->setText(now.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  ")
                          + now.toString(QStringLiteral("HH:mm:ss")));
}

void MainWindow::restoreGeometryAndFont()
{
    // Left/Top are the frame's position and Width/Height the inner size, both
    // at start and at close: saving one and restoring the other would move the
    // window by its frame at every start.
    Settings &s = m_ws.settings();
    // Each key falls back to the window's current value when absent. Width and height are raised
    // to the minimum, so a stored width of 800 becomes 1008.
    const QRect saved(s.intValue(cfg::FormLeft, pos().x()), s.intValue(cfg::FormTop, pos().y()),
                      std::max(s.intValue(cfg::FormWidth, width()), minimumWidth()),
                      std::max(s.intValue(cfg::FormHeight, height()), minimumHeight()));
    // A geometry saved on a bigger screen (or the first run's default) is
    // brought inside the screen it opens on, frame and status bar included.
    const QRect available = AvailableAreaFor(saved);
    const QMargins frame = FrameOf(this);
    // The minimum size is shrunk to the area minus the frame, taking the smaller value per
    // dimension. For example, an area 1000 wide with a 4 px frame on each side gives a minimum
    // width of 992 instead of 1008, so fitting below cannot overflow the screen.
    setMinimumSize(minimumSize().boundedTo(
        QSize(available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom())));
    const QRect fitted = FitToArea(saved, available, frame);
    move(fitted.topLeft());
    resize(fitted.size());
    // Maximizing after the move and resize keeps the fitted rectangle as the normal geometry that
    // FormClose saves.
    if (s.flag(cfg::FormMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    // The stored font size is kept within 4 to 18: a stored 30 becomes 18, and a stored 2 becomes
    // 4.
    m_service->setFontSize(std::clamp(s.intValue(cfg::FontSize), 4, 18));
}

QString MainWindow::statusText() const
{
    return m_statusPanel->text();
}

void MainWindow::setStatusText(const QString &text)
{
    m_statusPanel->setText(text);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent runs at every show, for example after a restore from the taskbar. The flag makes
    // FormShow run on the first one only.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void MainWindow::FormShow()
{
    Settings &s = m_ws.settings();
    PricingSettingsPanel *pricing = m_service->pricing();

    m_pages->setCurrentWidget(m_price);
    m_price->grid()->setFocus();
    m_price->RefreshPriceGrid();

    const QDate today = m_clock.today();
    // Each of the four list pages starts with its period set to the month of the clock's today.
    for (PeriodFilter *p :
         {m_orders->period(), m_invoices->period(), m_rejections->period(), m_announcements->period()})
        p->setCurrentMonth(today);

    // The settings are read again from the file before the panels below load from them.
    s.reload();
    pricing->loadCapsAndRegion();
    // The settings upgrade ran when the workspace was opened.
    m_service->connection()->loadCheckBoxes();
    pricing->loadAutomaticControl();
    {
        m_invoices->showBillDelete(s.flag(cfg::BillDelete));
    }

    const QString lastUpdate = s.text(cfg::PriceLastUpdate);
    setStatusText(lastUpdate.isEmpty() ? QStringLiteral("Ваш прайс не обновлялся!!!!")
                                       : QStringLiteral("Дата Вашего прайса ") + lastUpdate);
    // From here startingUp() is false for anyone who asks the window.
    m_startingUp = false;
    pricing->setStartingUp(false);

    pricing->loadBands();
    m_service->connection()->loadProxy();
    if (!m_ws.configurationError().isEmpty())
        QTimer::singleShot(0, this, [this] { m_interaction->showError(m_ws.configurationError()); });
}

bool MainWindow::confirmCloseDuringOperation()
{
    // With no operations object, or none busy, the window closes without asking.
    if (!m_operations || !m_operations->busy())
        return true;
    if (!m_interaction->askYesNo(QStringLiteral("Идет обмен с сервером. Прервать его и закрыть программу?")))
        return false;
    // The running operation is cancelled, and this waits for it to finish before closing
    // continues.
    m_operations->cancelAndWait();
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // After the first accepted close, m_closed is set. Later close events are then accepted
    // without asking again and without writing the settings a second time.
    if (!m_closed && !confirmCloseDuringOperation()) {
        event->ignore();
        return;
    }
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    event->accept();
}

void MainWindow::FormClose()
{
    Settings &s = m_ws.settings();
    // A maximized window keeps the place it returns to when restored.
    const bool maximized = isMaximized();
    // Position is the frame position and size is the inner size, the same pairing
    // restoreGeometryAndFont reads. When maximized, normalGeometry gives the rectangle the window
    // returns to.
    const QRect normal = maximized ? normalGeometry() : QRect(pos(), size());
    s.setValues({{cfg::FormLeft, QString::number(normal.x())},
                 {cfg::FormTop, QString::number(normal.y())},
                 {cfg::FormWidth, QString::number(normal.width())},
                 {cfg::FormHeight, QString::number(normal.height())},
                 {cfg::FormMaximized, maximized ? QStringLiteral("1") : QStringLiteral("0")},
                 {cfg::FontSize, QString::number(m_service->fontSize()->value())}});
    m_service->pricing()->saveOnClose();
    m_service->connection()->saveProxySettings();
}

void MainWindow::PageControl1Change(int index)
{
    if (index != 4)
        m_service->connection()->saveProxySettings();
    // Index 3 is the rejections tab, going by the order the tabs are added. Opening it clears the
    // price page's rejections notice.
    if (index == 3)
        m_price->rejectionsNotice()->clear();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The quick search is placed 250 px from the left and 113 px above the bottom, recomputed at
    // every resize. For example, a height of 600 gives y = 487.
    m_price->placeQuickSearch(QPoint(250, height() - 113));
}
