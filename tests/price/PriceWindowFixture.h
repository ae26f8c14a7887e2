#pragma once

#include "PriceFixture.h"

#include "core/Clock.h"
#include "support/RecordingInteraction.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class MainWindow;
class OrderForm;
class PricePage;
class QTableView;
class QWidget;

// The real main window over a small price list, offscreen, with a test clock
// and message boxes answered by a script.
class PriceWindowTest : public ::testing::Test {
protected:
    explicit PriceWindowTest(std::unique_ptr<PriceFixture> data = std::make_unique<PriceFixture>());
    ~PriceWindowTest() override;

    template <typename T> T *child(const char *name) const
    {
        T *w = top->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            ADD_FAILURE() << "no child " << name;
        return w;
    }

    PricePage *page() const;
    OrderForm *orderForm() const;
    QTableView *priceGrid() const { return child<QTableView>("PriceTableEh"); }
    QTableView *orderGrid() const { return child<QTableView>("ZakazNowEh"); }

    // Codes of the price rows the grid shows, and of the current row.
    QStringList shownCodes() const;
    QString currentCode() const;
    QStringList orderCodes() const;
    QString orderQuantity(const char *code) const;

    void typeText(QWidget *w, const QString &text) const;  // Cyrillic-safe
    void pressKey(QWidget *w, int key) const;
    void advance(int ms) { clock.set(clock.now().addMSecs(ms)); }
    void selectPriceRow(const char *code) const;
    void checkGroup(int item, bool on) const;

    std::unique_ptr<PriceFixture> data;
    FixedClock clock{QDateTime(QDate(2025, 3, 3), QTime(10, 0))};
    RecordingInteraction ui;
    std::unique_ptr<MainWindow> window;
    QWidget *top = nullptr;
};
