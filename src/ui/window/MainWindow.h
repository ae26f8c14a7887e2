#pragma once

#include <QMainWindow>
#include <memory>

class AnnouncementsPage;
class ClientInfoForm;
class DbServiceForm;
class Clock;
class ExchangeSession;
class InvoicesPage;
class OrdersPage;
class PricePage;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class RejectionsPage;
class ServicePage;
class WindowInteraction;
class WindowOperations;
class WindowSessionHost;
class Workspace;

// TMainForm: six pages, the status bar with its clock, the timers, and the
// settings restored at show and saved at close.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Workspace &workspace, const Clock &clock, QWidget *parent = nullptr);
    ~MainWindow() override;

    QString statusText() const;
    void setStatusText(const QString &text);
    QString baseTitle() const { return m_baseTitle; }
    void setBaseTitle(const QString &title) { m_baseTitle = title; }
    // The clients and session state every exchange operation uses.
    ExchangeSession &exchange() const { return *m_exchange; }
    bool startingUp() const { return m_startingUp; }
    // The status line, progress bar and message boxes of window operations.
    WindowInteraction &interaction() const { return *m_interaction; }
    // The one operation the window runs at a time, on a worker thread.
    WindowOperations &operations() const { return *m_operations; }

    PricePage *pricePage() const { return m_price; }
    ServicePage *servicePage() const { return m_service; }
    InvoicesPage *invoicesPage() const { return m_invoices; }
    AnnouncementsPage *announcementsPage() const { return m_announcements; }
    ClientInfoForm *clientInfoForm() const { return m_clientInfo; }
    DbServiceForm *dbServiceForm() const { return m_dbService; }

    void FormShow();
    // "Обновить прайс", and the price grid's request after a layout change.
    void PriceUpdateButtonClick();  // MainWindowPriceUpdate.cpp
    // "Обновление" of the service page; the window closes when the update
    // module has been started.
    void ProgrammUpdateButtonClick();  // MainWindowProgramUpdate.cpp
    void FormClose();
    void PageControl1Change(int index);

Q_SIGNALS:
    // Timer2: time for a background status run.
    void pollerTick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void buildStatusBar();
    void buildTimers();
    void restoreGeometryAndFont();
    void updateClock();
    void buildExchange();  // MainWindowExchange.cpp
    void buildServiceDialogs();
    void buildOperations();  // MainWindowExchange.cpp
    bool confirmCloseDuringOperation();

    Workspace &m_ws;
    const Clock &m_clock;
    bool m_startingUp = true;
    bool m_shown = false;
    bool m_closed = false;
    QString m_baseTitle;

    QTabWidget *m_pages = nullptr;
    PricePage *m_price = nullptr;
    OrdersPage *m_orders = nullptr;
    InvoicesPage *m_invoices = nullptr;
    RejectionsPage *m_rejections = nullptr;
    AnnouncementsPage *m_announcements = nullptr;
    ServicePage *m_service = nullptr;
    ClientInfoForm *m_clientInfo = nullptr;
    DbServiceForm *m_dbService = nullptr;
    QLabel *m_clockPanel = nullptr;
    QLabel *m_statusPanel = nullptr;
    QPushButton *m_cancelOperation = nullptr;
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer2 = nullptr;
    std::unique_ptr<WindowInteraction> m_interaction;
    std::unique_ptr<WindowSessionHost> m_sessionHost;
    std::unique_ptr<ExchangeSession> m_exchange;
    WindowOperations *m_operations = nullptr;
};
