/*
 * Builds the real MainWindow over the fixture's workspace and test clock, routes the price page's
 * dialogs to the RecordingInteraction, then shows and focuses the price grid. The helpers read
 * rows through the page's PriceTableModel and the order form's lines, and they drive widgets with
 * synthetic key events. So tests see state only as the window presents it.
 */
#include "PriceWindowFixture.h"

#include "orders/OrderLinesModel.h"
#include "price/PriceTableModel.h"
#include "startup/Workspace.h"
#include "ui/orders/OrderForm.h"
#include "ui/price/PricePage.h"
#include "ui/window/MainWindow.h"

#include <QListWidget>
#include <QTableView>
#include <QTest>

PriceWindowTest::PriceWindowTest(std::unique_ptr<PriceFixture> fixture) : data(std::move(fixture))
{
    window = std::make_unique<MainWindow>(data->workspace(), clock);
    // child() searches from top, so it must be set before any helper runs.
    top = window.get();
    // Set before show(), so messages raised while the window first fills go to ui.
    page()->setInteraction(ui);
    window->show();
    window->activateWindow();
    // The wait's result is not checked; focus is then given to the grid directly.
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window.get());
    priceGrid()->setFocus();
}

PriceWindowTest::~PriceWindowTest()
{
    // The order form is hidden before the window that holds the page is destroyed.
    orderForm()->hide();
    window.reset();
}

PricePage *PriceWindowTest::page() const
{
    return window->pricePage();
}

OrderForm *PriceWindowTest::orderForm() const
{
    return page()->orderForm();
}

QStringList PriceWindowTest::shownCodes() const
{
    QStringList codes;
    const price::PriceTableModel &m = page()->model();
    // Rows are counted on the view's model but read from the page model by the same row number.
    for (int r = 0; r < priceGrid()->model()->rowCount(); ++r)
        codes << m.text(r, price::Code).toString();
    return codes;
}

QString PriceWindowTest::currentCode() const
{
    const int row = priceGrid()->currentIndex().row();
    // With no current row (-1) the result is empty.
    return row < 0 ? QString() : page()->model().text(row, price::Code).toString();
}

QStringList PriceWindowTest::orderCodes() const
{
    QStringList codes;
    for (const orders::OrderLine &l : orderForm()->model()->lines().lines)
        codes << l.code;
    return codes;
}

QString PriceWindowTest::orderQuantity(const char *code) const
{
    const orders::OrderLines &lines = orderForm()->model()->lines();
    const int row = lines.find(QString::fromLatin1(code));
    return row < 0 ? QStringLiteral("<none>") : lines.lines[size_t(row)].quantityText();
}

void PriceWindowTest::typeText(QWidget *w, const QString &text) const
{
    // The key code is the uppercase character's code, while the event text carries the character
    // itself, which lets Cyrillic letters through.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

void PriceWindowTest::pressKey(QWidget *w, int key) const
{
    QTest::keyClick(w, Qt::Key(key));
}

void PriceWindowTest::selectPriceRow(const char *code) const
{
    const int row = int(shownCodes().indexOf(QString::fromLatin1(code)));
    ASSERT_GE(row, 0) << code;
    // Column 1 is used because column 0 is hidden.
    priceGrid()->setCurrentIndex(priceGrid()->model()->index(row, 1));
}

void PriceWindowTest::checkGroup(int item, bool on) const
{
    // Groups are addressed by position in the list, not by caption.
    child<QListWidget>("TypeOfGoodsList")->item(item)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}
