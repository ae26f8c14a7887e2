/*
 * UI tests of repricing an opened invoice. SetUp seeds invoice ВФ-7 with an ordinary line ORD and
 * a vital line VIT through the PricingLines helpers, sets config and the price and rounding
 * combos, then opens the invoice's lines. Each test drives the grid by keys and mouse clicks,
 * answers modal dialogs through OnModal armed before the action that opens them, and checks both
 * the stored margin row and the grid's shown text. Message boxes are collected in the fixture's
 * boxes.texts, so a test that expects one clears it after checking.
 */
#include "PricingLines.h"
#include "db/ConfigRow.h"
#include "support/WindowIdle.h"
#include "ui/WindowFixture.h"
#include "ui/common/GridFooter.h"
#include "ui/invoices/InvoiceGridModel.h"
#include "ui/invoices/InvoicePricing.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/invoices/PriceEntryDialog.h"
#include "ui/invoices/TagCountDialog.h"
#include "ui/price/PriceArchiveDialog.h"
#include "ui/service/PricingSettingsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace {

const QString kDoc = QStringLiteral("ВФ-7");

// Runs `act` on the first modal dialog of type T once it shows.
template <typename T, typename F> void OnModal(F act)
{
    // Polls every 10 ms because the modal's own event loop blocks the click that opened it; act
    // then runs inside that loop, and the timer deletes itself after its single use.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

class RepricingUiTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // ASSERTs in SetUp end the test before its body when the invoice fails to open in lines
        // mode.
        open();
        page = window->findChild<InvoicesPage *>();
        grid = page->grid();
        Database &db = ws->db();
        // o50d500 = 20 is the cap that limits VIT, whose 95.14 lies between the thresholds 50 and
        // 500.
        ConfigRow(db).set({{QStringLiteral("jvtype"), 3}, {QStringLiteral("o50d500"), 20}});
        AddInvoiceHeader(db, kDoc, 2);
        // ORD: quantity 2 at 120 with VAT, not vital. VIT: quantity 1 at 95.14, vital (1).
        AddLine(db, kDoc, {QStringLiteral("ORD"), 98, 107.8, 109.09, 120, 2, 0, QStringLiteral("Аспирин Кардио")});
        AddLine(db, kDoc, {QStringLiteral("VIT"), 79.45, 87.39, 86.49, 95.14, 1, 1, QStringLiteral("Бисопролол")});
        find<QComboBox>("PriceTypeCombo")->setCurrentIndex(4);  // "Все - ПОСТсНДС*НАЦ"
        // Index 0 of the rounding combo; the tests below expect keyed prices truncated to kopecks
        // and entered prices rounded.
        find<QComboBox>("RoundTypeCombo")->setCurrentIndex(0);
        find<QTabWidget>("PageControl1")->setCurrentIndex(2);
        grid->setCurrentIndex(page->model()->index(0, 0));
        page->NakladnyeTableEhDblClick();
        ASSERT_TRUE(page->LinesMode());
        ASSERT_EQ(page->model()->rowCount(), 2);
    }
    // Searches by the "Код" value; an absent code gives -1, and cellOf then gives an invalid
    // index.
    int rowOf(const char *code) const
    {
        for (int r = 0; r < page->model()->rowCount(); ++r)
            if (page->model()->rows().value(r, QStringLiteral("Код")).toString() == QLatin1String(code))
                return r;
        return -1;
    }
    QModelIndex cellOf(const char *code, const char *column) const
    {
        return page->model()->index(rowOf(code), page->model()->rows().column(QString::fromUtf8(column)));
    }
    void select(const char *code)
    {
        // Focus goes to the grid so the key helpers below reach its key handling.
        grid->setCurrentIndex(cellOf(code, "Наименование"));
        grid->setFocus();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(grid, k, m);
        // Events are processed after each key so writes and re-reads finish before the checks.
        QApplication::processEvents();
    }
    void click(const char *code, const char *column)
    {
        const QModelIndex at = cellOf(code, column);
        // Scrolls first so visualRect gives an on-screen point.
        grid->scrollTo(at);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
        QApplication::processEvents();
    }
    QString shown(const char *code, const char *column) const { return cellOf(code, column).data().toString(); }
    StoredMargin margin(const char *code) { return MarginOf(ws->db(), kDoc, QString::fromLatin1(code)); }
    void expectMargin(const char *code, double percent, double margin_, double price, double profit, double income)
    {
        const StoredMargin m = margin(code);
        EXPECT_DOUBLE_EQ(m.percent.toDouble(), percent) << code;
        EXPECT_DOUBLE_EQ(m.margin.toDouble(), margin_) << code;
        EXPECT_DOUBLE_EQ(m.price.toDouble(), price) << code;
        EXPECT_DOUBLE_EQ(m.profit.toDouble(), profit) << code;
        EXPECT_DOUBLE_EQ(m.income.toDouble(), income) << code;
    }
    void enterPrice(const char *code, const QString &text)
    {
        // Armed before the click on "Розница" that opens the dialog; Button1 confirms the typed
        // price.
        OnModal<PriceEntryDialog>([text](PriceEntryDialog *d) {
            d->edit()->setText(text);
            d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        });
        click(code, "Розница");
    }

    InvoicesPage *page = nullptr;
    QTableView *grid = nullptr;
};

// Typed digits build one number: "2" gives 2 % (120 × 1.02 = 122.4, margin 2.4, profit 2.4 × 2 =
// 4.8, income 244.8), then "5" makes it 25 (150, 30, 60, 300).
TEST_F(RepricingUiTest, TypingTwoThenFiveOnAClearedLine)
{
    select("ORD");
    key(Qt::Key_2);
    expectMargin("ORD", 2, 2.4, 122.4, 4.8, 244.8);
    EXPECT_EQ(shown("ORD", "%"), "2,00");
    key(Qt::Key_5);
    expectMargin("ORD", 25, 30, 150, 60, 300);
    EXPECT_EQ(shown("ORD", "Розница"), "150,00");
    // The row stays current after each re-read.
    EXPECT_EQ(grid->currentIndex().row(), rowOf("ORD"));
}

TEST_F(RepricingUiTest, TypingOnOneSeriesOfAProductLeavesItsOtherSeries)
{
    // A second ORD series at 110 with VAT; it gets nline 3, after ORD 1 and VIT 2.
    const int second =
        AddLine(ws->db(), kDoc, {QStringLiteral("ORD"), 98, 107.8, 100, 110, 1, 0, QStringLiteral("Аспирин Кардио")});
    page->ShowInvoiceLines();
    ASSERT_EQ(page->model()->rowCount(), 3);
    // By name, then by line: the second series is the second row.
    ASSERT_EQ(page->model()->rows().value(1, QStringLiteral("nline")).toInt(), second);
    grid->setCurrentIndex(page->model()->index(1, page->model()->rows().column(QStringLiteral("Наименование"))));
    grid->setFocus();
    key(Qt::Key_5);
    const StoredMargin m = MarginOf(ws->db(), kDoc, second);
    EXPECT_DOUBLE_EQ(m.percent.toDouble(), 5);
    EXPECT_DOUBLE_EQ(m.price.toDouble(), 115.5);
    EXPECT_TRUE(MarginOf(ws->db(), kDoc, 1).percent.isNull());
    EXPECT_EQ(page->model()->index(1, page->model()->rows().column(QStringLiteral("Розница"))).data().toString(),
              "115,50");
    EXPECT_EQ(page->model()->index(0, page->model()->rows().column(QStringLiteral("Розница"))).data().toString(), "");
}

TEST_F(RepricingUiTest, VitalLineStopsAtItsCapAndIsTruncated)
{
    select("VIT");
    key(Qt::Key_3, Qt::KeypadModifier);
    // 95.14 × 1.03 = 97.9942: truncated to 97.99.
    expectMargin("VIT", 3, 2.85, 97.99, 2.85, 97.99);
    key(Qt::Key_0);
    // 30 is above the cap 20: 114.168 truncated to 114.16.
    expectMargin("VIT", 20, 19.03, 114.16, 19.03, 114.16);
    EXPECT_EQ(grid->currentIndex().row(), rowOf("VIT"));
}

TEST_F(RepricingUiTest, KeypadCommaContinuesMainRowPointAndCommaDoNothing)
{
    select("ORD");
    key(Qt::Key_2);
    // The main-row period and comma add nothing; the keypad comma below starts the fraction, so
    // 2.5 % gives 120 × 1.025 = 123, profit 6 and income 246.
    key(Qt::Key_Period);
    key(Qt::Key_Comma);
    expectMargin("ORD", 2, 2.4, 122.4, 4.8, 244.8);
    key(Qt::Key_Comma, Qt::KeypadModifier);
    key(Qt::Key_5);
    expectMargin("ORD", 2.5, 3, 123, 6, 246);
    EXPECT_TRUE(boxes.texts.isEmpty());

    // A second comma: a message, and the line keeps its values.
    key(Qt::Key_Period, Qt::KeypadModifier);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts[0], "«2,5,» не число: наценка строки не изменена");
    expectMargin("ORD", 2.5, 3, 123, 6, 246);
    boxes.texts.clear();
}

TEST_F(RepricingUiTest, DeleteOnAnEmptyPercentChangesNothingButRereads)
{
    select("VIT");
    // Changed behind the grid's back, so the shown 5 proves the grid re-read after Delete.
    ws->db().exec(QStringLiteral("UPDATE Bills SET cennik_counts=5 WHERE code='VIT'"));
    key(Qt::Key_Delete);
    EXPECT_TRUE(margin("VIT").percent.isNull());
    EXPECT_EQ(shown("VIT", "КолЦенников"), "5");

    select("ORD");
    key(Qt::Key_7);
    ASSERT_FALSE(margin("ORD").percent.isNull());
    // Backspace clears the whole number and every stored field, not one digit; the next digit
    // gives 4, not 74.
    key(Qt::Key_Backspace);
    const StoredMargin m = margin("ORD");
    for (const QVariant &v : {m.percent, m.margin, m.price, m.profit, m.income})
        EXPECT_TRUE(v.isNull());
    EXPECT_EQ(shown("ORD", "%"), "");
    // Typing starts again from nothing.
    key(Qt::Key_4);
    EXPECT_DOUBLE_EQ(margin("ORD").percent.toDouble(), 4);
}

TEST_F(RepricingUiTest, PriceEntryWorksThePercentBack)
{
    // The dialog already exists as a child of the window, under its object name, before any price
    // entry.
    auto *dialog = window->findChild<PriceEntryDialog *>(QStringLiteral("TInputForm"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Ввод цены");
    EXPECT_EQ(dialog->size(), QSize(344, 45));
    EXPECT_NE(dialog->findChild<QLabel *>(), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>()->text(), "Розница, руб");

    enterPrice("ORD", QStringLiteral("150.00"));
    // 150 over 120 works back to 25 %.
    expectMargin("ORD", 25, 30, 150, 60, 300);
    EXPECT_EQ(shown("ORD", "Розница"), "150,00");
    // The "%" column takes 5 % of the viewport width.
    EXPECT_EQ(grid->columnWidth(page->model()->rows().column(QStringLiteral("%"))),
              int(std::nearbyint(grid->viewport()->width() * 0.05)));

    // Below the supplier's price: asked first (answered No here, the line
    // keeps its price; the Yes is the domain test's).
    enterPrice("ORD", QStringLiteral("100,00"));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts[0], "Розничная цена 100,00 ниже закупочной 120,00 («ЦенаСНДС»): наценка будет "
                              "отрицательной! Сохранить?");
    boxes.texts.clear();
    expectMargin("ORD", 25, 30, 150, 60, 300);

    // Escape (not confirmed) changes nothing.
    OnModal<PriceEntryDialog>([](PriceEntryDialog *d) { d->reject(); });
    click("ORD", "Розница");
    EXPECT_DOUBLE_EQ(margin("ORD").price.toDouble(), 150);
}

TEST_F(RepricingUiTest, ALineTheTypeCannotPriceHasItsOwnColourAndSaysWhy)
{
    // Vital, without the manufacturer's prices: type 0 takes its margin of "ПроизСНДС".
    AddLine(ws->db(), kDoc, {QStringLiteral("NOM"), 0, 0, 86.49, 95.14, 1, 1, QStringLiteral("Валидол")});
    find<QComboBox>("PriceTypeCombo")->setCurrentIndex(0);
    page->ShowInvoiceLines();
    ASSERT_EQ(page->model()->rowCount(), 3);
    const QModelIndex name = cellOf("NOM", "Наименование"), price = cellOf("NOM", "Розница");
    const QVariant colour = price.data(Qt::BackgroundRole);
    ASSERT_TRUE(colour.isValid());
    // Name and price cells share one background colour; VIT and ORD have none.
    EXPECT_EQ(name.data(Qt::BackgroundRole), colour);
    EXPECT_EQ(price.data(Qt::ToolTipRole).toString(),
              "Строку нельзя расценить по выбранному расчёту цены: нет цены «ПроизСНДС», от которой считается "
              "наценка");
    EXPECT_FALSE(cellOf("VIT", "Розница").data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(cellOf("ORD", "Розница").data(Qt::BackgroundRole).isValid());

    // "Расценить" leaves it unpriced and counts it in the status line.
    find<QPushButton>("MarginButton")->click();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    EXPECT_TRUE(margin("NOM").percent.isNull());
    EXPECT_FALSE(margin("VIT").percent.isNull());
    EXPECT_TRUE(window->statusText().contains("не расценено строк без цены, нужной для расчёта: 1"))
        << window->statusText().toStdString();
    EXPECT_TRUE(cellOf("NOM", "Розница").data(Qt::BackgroundRole).isValid());

    // Under type 4 the line is priced from the supplier's price: no colour.
    find<QComboBox>("PriceTypeCombo")->setCurrentIndex(4);
    EXPECT_FALSE(cellOf("NOM", "Розница").data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(cellOf("NOM", "Наименование").data(Qt::ToolTipRole).toString(), "Валидол");
}

TEST_F(RepricingUiTest, EnteredPriceOfAVitalLineIsCapped)
{
    // 130 would be 36.6 % over 95.14; the cap 20 gives 114.168, not rounded.
    enterPrice("VIT", QStringLiteral("130"));
    // Entered prices are rounded (114.168 → 114.17) where the keyed ones above are truncated to
    // 114.16.
    expectMargin("VIT", 20, 19.03, 114.17, 19.03, 114.17);
}

TEST_F(RepricingUiTest, TagCountIsStoredNeverBelowZeroAndRemembered)
{
    // Arms the tag-count dialog to set n and confirm; each call serves one click.
    auto setCount = [](int n) {
        OnModal<TagCountDialog>([n](TagCountDialog *d) {
            EXPECT_EQ(d->windowTitle(), "Количество ценников");
            d->spin()->setValue(n);
            d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        });
    };
    setCount(3);
    click("ORD", "КолЦенников");
    auto count = [this](const char *code) {
        return ws->db()
            .scalar(QStringLiteral("SELECT cennik_counts FROM Bills WHERE code=:c"),
                    {{QStringLiteral("c"), QString::fromLatin1(code)}})
            .toInt();
    };
    EXPECT_EQ(count("ORD"), 3);
    EXPECT_EQ(shown("ORD", "КолЦенников"), "3");

    // A negative count is stored and shown as 0.
    setCount(-3);
    click("VIT", "КолЦенников");
    EXPECT_EQ(count("VIT"), 0);
    EXPECT_EQ(shown("VIT", "КолЦенников"), "0");

    // The field keeps its last value.
    int seen = -1;
    // The reopened dialog shows 0, the last value entered, for ORD.
    OnModal<TagCountDialog>([&seen](TagCountDialog *d) {
        seen = d->spin()->value();
        d->reject();
    });
    click("ORD", "КолЦенников");
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(count("ORD"), 0);
}

TEST_F(RepricingUiTest, RightButtonShowsTheProductsLinesFromEveryInvoice)
{
    // A second invoice with another ORD line at 110 with VAT and an unrelated OTHER line.
    AddInvoiceHeader(ws->db(), QStringLiteral("ВФ-3"), 1, QStringLiteral("2026-11-20"));
    AddLine(ws->db(), QStringLiteral("ВФ-3"),
            {QStringLiteral("ORD"), 90, 99, 100, 110, 4, 0, QStringLiteral("Аспирин Кардио")},
            QStringLiteral("2026-11-20"));
    AddLine(ws->db(), QStringLiteral("ВФ-3"), {QStringLiteral("OTHER"), 1, 1, 1, 1, 1, 0});
    QStringList docs, prices;
    OnModal<PriceArchiveDialog>([&](PriceArchiveDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Архив Цен по товару");
        for (int r = 0; r < d->model()->rowCount(); ++r) {
            docs << d->model()->rows().value(r, QStringLiteral("Накладная")).toString();
            prices << d->model()->index(r, d->model()->rows().column(QStringLiteral("ЦенаСНДС"))).data().toString();
        }
        EXPECT_FALSE(d->grid()->isColumnHidden(d->model()->rows().column(QStringLiteral("Розница"))));
        EXPECT_TRUE(d->grid()->isColumnHidden(d->model()->rows().column(QStringLiteral("Код"))));
        d->reject();
    });
    const QModelIndex at = cellOf("ORD", "Наименование");
    // A right click on ORD opens the archive; it lists ORD from both invoices and not OTHER, and
    // the lists are sorted because row order is not checked.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(at).center());
    docs.sort();
    EXPECT_EQ(docs, QStringList({QStringLiteral("ВФ-3"), kDoc}));
    prices.sort();
    EXPECT_EQ(prices, QStringList({QStringLiteral("110,00"), QStringLiteral("120,00")}));
}

// The Esc that closes the archive is released over the invoice grid: the
// invoice stays open. The archive's columns are readable at its first show.
TEST_F(RepricingUiTest, ArchiveOpensReadableAndItsEscStaysInIt)
{
    select("ORD");
    bool closed = false;
    OnModal<PriceArchiveDialog>([&](PriceArchiveDialog *d) {
        // Each visible column must be at least as wide as the widest line of its multi-line
        // caption.
        QHeaderView *header = d->grid()->horizontalHeader();
        const QFontMetrics metrics(header->font());
        for (int c = 0; c < header->count(); ++c) {
            if (d->grid()->isColumnHidden(c))
                continue;
            const QString caption = d->model()->headerData(c, Qt::Horizontal).toString();
            int widest = 0;
            for (const QString &line : caption.split(QLatin1Char('\n')))
                widest = std::max(widest, metrics.horizontalAdvance(line));
            EXPECT_GE(header->sectionSize(c), widest) << caption.toStdString();
        }
        // Only the press is sent inside the dialog; the release goes to the invoice grid below.
        QTest::keyPress(d->grid(), Qt::Key_Escape);
        closed = !d->isVisible();
    });
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(cellOf("ORD", "Наименование")).center());
    ASSERT_TRUE(closed);
    // This stray release must not leave the invoice: lines mode and both rows stay.
    QTest::keyRelease(grid, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(page->LinesMode());
    EXPECT_EQ(page->model()->rowCount(), 2);

    // An Esc pressed and released in the grid still leaves the invoice.
    key(Qt::Key_Escape);
    EXPECT_FALSE(page->LinesMode());
}

TEST_F(RepricingUiTest, MarginButtonPricesAllOrNothing)
{
    select("VIT");
    find<QSpinBox>("MarginPercentSpin")->setValue(25);
    find<QPushButton>("MarginButton")->click();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    expectMargin("ORD", 25, 30, 150, 60, 300);
    // The spin's 25 % is capped to 20 for VIT, truncated to 114.16, and the current row stays on
    // VIT.
    expectMargin("VIT", 20, 19.03, 114.16, 19.03, 114.16);
    EXPECT_EQ(grid->currentIndex().row(), rowOf("VIT"));
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Накладная ВФ-7 расценена, строк: 2")))
        << window->statusText().toStdString();

    // Band control with a band field that holds no number: nothing changes.
    auto *panel = window->findChild<PricingSettingsPanel *>();
    panel->marginControl()->setChecked(true);
    // A band value that is not a number stops the whole run with one message naming the band, and
    // every price stays as it was.
    panel->band(1)->setText(QStringLiteral("abc"));
    find<QPushButton>("MarginButton")->click();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("«От 50 до 500 рублей»"))) << boxes.texts[0].toStdString();
    boxes.texts.clear();
    expectMargin("ORD", 25, 30, 150, 60, 300);
    expectMargin("VIT", 20, 19.03, 114.16, 19.03, 114.16);
}

// "Расценить" works on a worker: the click returns at once with the window
// busy and the prices as they were. "Отмена" leaves every price as it was.
TEST_F(RepricingUiTest, MarginButtonPricesOnAWorkerAndItsStopChangesNothing)
{
    select("VIT");
    find<QSpinBox>("MarginPercentSpin")->setValue(25);
    auto *button = find<QPushButton>("MarginButton");
    const QVariant before = margin("ORD").price;
    button->click();
    // Right after the click the window is busy, the button disabled and the database still
    // unchanged.
    EXPECT_TRUE(window->operations().busy());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(margin("ORD").price, before);
    ASSERT_TRUE(WaitForWindowIdle(*window));
    expectMargin("ORD", 25, 30, 150, 60, 300);
    EXPECT_TRUE(button->isEnabled());

    // "Отмена" as soon as the run starts.
    find<QSpinBox>("MarginPercentSpin")->setValue(10);
    auto *cancel = find<QPushButton>("cancelOperationButton");
    const auto stop =
        QObject::connect(&window->operations(), &WindowOperations::busyChanged, cancel, [cancel](bool busy) {
            if (busy)
                cancel->click();
        });
    button->click();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    // Disconnected so later busy changes do not press cancel.
    QObject::disconnect(stop);
    EXPECT_EQ(window->statusText(), QStringLiteral("Операция отменена"));
    expectMargin("ORD", 25, 30, 150, 60, 300);
    expectMargin("VIT", 20, 19.03, 114.16, 19.03, 114.16);
    EXPECT_EQ(shown("ORD", "Розница"), QStringLiteral("150,00"));
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(RepricingUiTest, ThresholdsAreSettingsShownBesideTheCaps)
{
    auto *panel = window->findChild<PricingSettingsPanel *>();
    EXPECT_EQ(panel->jvLowThreshold()->value(), 50);
    EXPECT_EQ(panel->jvHighThreshold()->value(), 500);
    // The new threshold is saved to the config file on disk and shown in the third cap's caption.
    panel->jvHighThreshold()->setValue(80);
    EXPECT_EQ(onDisk().intValue(cfg::JvHighThreshold), 80);
    bool captioned = false;
    for (QLabel *l : panel->findChildren<QLabel *>())
        captioned |= l->text() == QStringLiteral("Свыше 80 рублей");
    EXPECT_TRUE(captioned);
    // 95.14 is now above the high threshold: the third cap (none in config).
    ConfigRow(ws->db()).set({{QStringLiteral("o500"), 12}});
    find<QPushButton>("MarginButton")->click();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    EXPECT_DOUBLE_EQ(margin("VIT").percent.toDouble(), 12);
}

}  // namespace
