#pragma once

#include <QWidget>

class CollapsiblePanel;
class LinkLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The price tab's side bar: "Управление" with the exchange buttons,
// "Группы товаров" (folded at start), "Описание товара" and the
// current-order panel. It only holds controls; the page drives them.
class PriceSideBar : public QWidget {
    Q_OBJECT
public:
    explicit PriceSideBar(QWidget *parent = nullptr);

    CollapsiblePanel *const controlPanel;
    QPushButton *const priceUpdate;
    QPushButton *const getBill;
    QPushButton *const getRejection;
    QPushButton *const sendOrder;
    QProgressBar *const progress;
    CollapsiblePanel *const groupsPanel;
    QListWidget *const groups;  // TypeOfGoodsList
    CollapsiblePanel *const descriptionPanel;
    QPlainTextEdit *const goodsDescription;
    QPlainTextEdit *const moreDescription;
    QPushButton *const orderNow;
    QPlainTextEdit *const moreInfo;
    // "Перейти на наш сайт" with the distributor's address under it.
    QWidget *const sitePanel;
    LinkLabel *const siteLink;  // Label2
};
