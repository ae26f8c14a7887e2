#pragma once

#include "orders/CurrentOrder.h"
#include "price/PriceBrowser.h"
#include "price/PriceGridLoad.h"
#include "price/PriceTableModel.h"
#include "price/TypingWindow.h"

#include <QWidget>
#include <memory>

class Clock;
class CollapsiblePanel;
class Database;
class Interaction;
class LinkLabel;
class OrderForm;
class PriceFilterHeader;
class PriceFindDialog;
class PriceSideBar;
class QAction;
class QBoxLayout;
class QFontMetrics;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class Settings;
class ShelfLifeFilter;

// "Прайс": the price grid with its filters, type-ahead search, description
// panel and the way into the current order.
class PricePage : public QWidget {
    Q_OBJECT
public:
    PricePage(Database &db, const Clock &clock, QWidget *parent = nullptr);
    ~PricePage() override;

    QTableView *grid() const { return m_grid; }
    QProgressBar *progress() const;
    QLabel *rejectionsNotice() const { return m_label12; }
    QLabel *announcementsNotice() const { return m_label7; }
    CollapsiblePanel *controlPanel() const;
    QPushButton *priceUpdateButton() const;
    QPushButton *getBillButton() const;
    QPushButton *getRejectionButton() const;
    QPushButton *sendOrderButton() const;
    // "Перейти на наш сайт" and the link under it (Label2).
    QWidget *sitePanel() const;
    LinkLabel *siteLink() const;
    OrderForm *orderForm() const { return m_orderForm; }
    price::PriceBrowser &browser() { return m_browser; }
    price::PriceTableModel &model() { return m_model; }
    // The column titles with the filter row, and "Найти" (Ctrl+F on the page).
    PriceFilterHeader *filterHeader() const { return m_filterHeader; }
    QAction *findAction() const { return m_findAction; }
    PriceFindDialog *findDialog() const { return m_find; }

    // Message boxes go through this (tests answer them in advance).
    void setInteraction(Interaction &ui);
    void setGridFontSize(int points);
    // Keeps the type-ahead box at a place given in the window's coordinates.
    void placeQuickSearch(const QPoint &windowPos);

    // The narrowest the name column gets, whatever the others take.
    static int nameMinimumWidth(const QFontMetrics &grid);

    // Re-runs the price query with the group filter, lays the columns out and
    // returns to the remembered goods.
    void RefreshPriceGrid();
    // The same with the query run elsewhere: a load prepared here, filled on
    // any thread (PriceGridLoad.h), then shown here.
    price::PriceGridLoad prepareGridLoad();
    void showPriceGrid(price::PriceGridLoad &load);
    // Where the short-expiry threshold is read from, at once and at every
    // refresh of the grid.
    void useSettings(const Settings &settings);
    ShelfLifeFilter *shelfLifeFilter() const { return m_shelfLife; }
    // Text of the memo that travels with the order when it is sent.
    QString moreInfo() const;
    void setMoreInfo(const QString &text);
    // The goods description panel's text, until another product is shown.
    void setGoodsDescription(const QString &text);

Q_SIGNALS:
    // The price table has another layout: a price update is needed.
    void priceUpdateRequested();
    // The order window closed (FormClose).
    void orderFormClosed();
    // "Импорт заказа": the guided order import.
    void orderImportRequested();
    // "Экспорт Прайса".
    void priceExportRequested();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyShortExpirySetting();
    void afterRefresh(price::PriceBrowser::Result result);
    void applyColumnLayout();
    // Two rows above the grid where one would not hold the filters and notices whole.
    void fitTopRow();
    void gotoRememberedRow();
    void TypeOfGoodsListClickCheck(int item, bool checked);
    bool PriceTableEhKeyPress(const QString &text, int key);
    void FiltrTuneEditChange(const QString &text);
    void Timer3Timer();
    void showDescription(int row);
    // No goods shown: none described.
    void clearDescription();
    // Makes a row current and brings it into view clear of the type-ahead box.
    void showRow(int row);
    void showFirstRow();
    void putGoodsIntoOrder();
    void OrderNowButtonClick();

    Database &m_db;
    price::PriceTableModel m_model;
    price::PriceBrowser m_browser;
    orders::CurrentOrder m_order;
    TypingWindow m_typeAhead;
    std::unique_ptr<Interaction> m_windowUi;
    Interaction *m_ui;

    PriceSideBar *m_side;
    QWidget *m_sideScroll = nullptr;
    QBoxLayout *m_topRow = nullptr;
    QHBoxLayout *m_filters = nullptr;
    QHBoxLayout *m_notices = nullptr;
    QTableView *m_grid;
    QLineEdit *m_filter;
    QLabel *m_layoutNote;
    QLineEdit *m_quickSearch;
    QTimer *m_timer3;
    QLabel *m_stockLabel;
    QLabel *m_label12;
    QLabel *m_label7;
    OrderForm *m_orderForm;
    ShelfLifeFilter *m_shelfLife;
    PriceFilterHeader *m_filterHeader;
    PriceFindDialog *m_find;
    QAction *m_findAction;
    const Settings *m_settings = nullptr;
    bool m_layoutStale = false;
};
