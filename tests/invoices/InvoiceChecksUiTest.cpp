/*
 * Exercises the invoice check panel on the invoices page through the real main window. The fixture
 * sets region caps and a wholesale cap, and prices an earlier invoice П-1 so that a later purchase
 * has something to compare with. It then builds invoice П-2 with one line per kind of finding plus
 * a clean one, and opens it by double click. The tests read findings in three places: the panel
 * tree's top-level items, the background and tooltip roles of the grid model's Колво cell, and the
 * result of pressing MarginButton, which reprices the lines and makes the panel recompute.
 */
#include "db/ConfigRow.h"
#include "pricing/PriceInvoice.h"
#include "pricing/PricingSettings.h"
#include "../pricing/PricingLines.h"
#include "settings/Settings.h"
#include "support/RecordingInteraction.h"
#include "support/WindowIdle.h"
#include "ui/WindowFixture.h"
#include "ui/common/CollapsiblePanel.h"
#include "ui/invoices/InvoiceCheckPanel.h"
#include "ui/invoices/InvoiceGridModel.h"
#include "ui/invoices/InvoicesPage.h"

#include <QColor>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace {

// The invoice under test. Both line() and the row selection in SetUp match on this value.
const QString kDoc = QStringLiteral("П-2");

// An invoice with one line of each finding and one clean line, the vital
// caps of a region, and an earlier purchase to compare prices with.
class InvoiceChecksUiTest : public WindowFixture {
protected:
    // The order matters. Settings and combos are set before the earlier invoice is priced, П-1 is
    // priced before П-2 exists, and П-2 is opened only after all its lines are written.
    void SetUp() override
    {
        open();
        // The height assertions in the layout test assume this window size.
        window->resize(1366, 768);
        page = window->findChild<InvoicesPage *>();
        grid = page->grid();
        Database &db = ws->db();
        ConfigRow(db).set({{QStringLiteral("jvtype"), 3},
                           {QStringLiteral("m50"), 25},
                           {QStringLiteral("o50d500"), 20},
                           {QStringLiteral("o500"), 15}});
        // Stored through settings rather than in the config row, unlike the three caps above.
        ws->settings().setText(cfg::JvWholesaleCap, QStringLiteral("15"));
        find<QComboBox>("PriceTypeCombo")->setCurrentIndex(4);  // "Все - ПОСТсНДС*НАЦ"
        find<QComboBox>("RoundTypeCombo")->setCurrentIndex(0);

        // П-1 is dated 2026-12-01. That is the "от 01.12.2026" that the JUMP tooltip quotes.
        AddInvoiceHeader(db, QStringLiteral("П-1"), 1, QStringLiteral("2026-12-01"));
        AddLine(db, QStringLiteral("П-1"), {QStringLiteral("JUMP"), 80, 88, 100, 110, 1, 0},
                QStringLiteral("2026-12-01"));
        SilentInteraction silent;
        // Starts from the saved settings, then forces the price type and rounding shown in the
        // combos so that П-1 is priced the same way П-2 will be.
        pricing::PricingSettings earlier = pricing::SavedPricingSettings(db, ws->settings());
        earlier.roundType = 0;
        earlier.priceType = 4;
        pricing::PriceInvoice(db, earlier, QStringLiteral("П-1"), silent);

        AddInvoiceHeader(db, kDoc, 5);
        // REG's manufacturer price is 86.36 against a registered gosprice of 80, which the tip
        // shows as "86,36 при реестровой 80,00".
        line({QStringLiteral("REG"), 86.36, 95, 95.45, 105, 1, 1}, "gosprice=80, nds=10");
        // The returned line number is used to set a stale retail price of 200 on this line in
        // margin.
        const int ceiling = line({QStringLiteral("CEIL"), 50, 55, 55, 60.5, 1, 1}, "gosprice=60, nds=10");
        // A retail price left from an earlier pricing, above the ceiling.
        db.exec(QStringLiteral("UPDATE margin SET price=200 WHERE doc=:doc and nline=:n"),
                {{QStringLiteral("doc"), kDoc}, {QStringLiteral("n"), ceiling}});
        // EXP gets an expiration date of 2027-02-01, which the tip reports as short shelf life.
        line({QStringLiteral("EXP"), 10, 11, 12, 13.2, 1, 0}, "ExpirationDate='2027-02-01'");
        // JUMP's 130 against the 100 of П-1 gives a rise of (130 − 100) / 100 = 30 %, as the tip
        // says.
        line({QStringLiteral("JUMP"), 80, 88, 130, 143, 1, 0}, "nds=10");
        // OK has no gosprice and no near expiration, so it must stay unflagged.
        line({QStringLiteral("OK"), 10, 11, 12, 13.2, 1, 0}, "nds=10");

        // On tab index 2, the row whose Документ is kDoc is made current, and the double click
        // opens its lines. The model then holds the five lines of П-2, which the two asserts
        // confirm.
        find<QTabWidget>("PageControl1")->setCurrentIndex(2);
        for (int r = 0; r < page->model()->rowCount(); ++r)
            if (page->model()->rows().value(r, QStringLiteral("Документ")).toString() == kDoc)
                grid->setCurrentIndex(page->model()->index(r, 0));
        page->NakladnyeTableEhDblClick();
        ASSERT_EQ(page->CurrentInvoice(), kDoc);
        ASSERT_EQ(page->model()->rowCount(), 5);
        panel = find<InvoiceCheckPanel>("InvoiceCheckPanel");
        section = find<CollapsiblePanel>("InvoiceCheckSection");
    }
    // Adds a line, then applies the SET fragment to that one row only, matched by doc and nline.
    // The fragment is spliced into the SQL text as is.
    int line(const TestLine &l, const char *set)
    {
        const int n = AddLine(ws->db(), kDoc, l);
        ws->db().exec(QStringLiteral("UPDATE Bills SET %1 WHERE doc=:doc and nline=:n").arg(QString::fromUtf8(set)),
                      {{QStringLiteral("doc"), kDoc}, {QStringLiteral("n"), n}});
        return n;
    }
    // Linear search of the Код column. Returns -1 when absent, which makes cell() build an invalid
    // index and so return an invalid QVariant.
    int rowOf(const char *code) const
    {
        for (int r = 0; r < page->model()->rowCount(); ++r)
            if (page->model()->rows().value(r, QStringLiteral("Код")).toString() == QLatin1String(code))
                return r;
        return -1;
    }
    // Every finding is read from the Колво column of the line's row, for whichever role is asked.
    QVariant cell(const char *code, int role) const
    {
        return page->model()->index(rowOf(code), page->model()->rows().column(QStringLiteral("Колво"))).data(role);
    }
    // Returns one entry per kind, as "name (count)", in the order the panel shows them.
    QStringList kinds() const
    {
        QStringList out;
        for (int i = 0; i < panel->tree()->topLevelItemCount(); ++i)
            out << panel->tree()->topLevelItem(i)->text(0);
        return out;
    }

    // Set in SetUp from the window's children. The window owns them.
    InvoicesPage *page = nullptr;
    QTableView *grid = nullptr;
    InvoiceCheckPanel *panel = nullptr;
    CollapsiblePanel *section = nullptr;
};

TEST_F(InvoiceChecksUiTest, PanelListsTheKindsBelowTheLinesOnlyInLinesMode)
{
    // One line per kind and none for OK. The order is the panel's order, not the order the lines
    // were added.
    EXPECT_EQ(kinds(), QStringList({"Цена производителя выше реестровой (1)", "Розница выше предельной (1)",
                                    "Короткий срок годности (1)", "Рост цены (1)"}));
    ASSERT_TRUE(section->isVisible());
    // Lets pending layout run before positions and heights are compared.
    QApplication::processEvents();
    // At 1366 × 768 the lines keep most of the height, and all of it but a
    // header once the panel is folded.
    EXPECT_GT(section->mapTo(page, QPoint()).y(), grid->mapTo(page, QPoint()).y() + grid->height() - 1);
    // For example, a grid of 400 and a panel of 150 pass, since 400 > 2 × 150 − 400 / 4 = 200.
    EXPECT_GT(grid->height(), 2 * section->height() - grid->height() / 4);
    // The grid height with the panel open. Folding the panel must give the freed height to the
    // grid.
    const int open = grid->height();
    section->setCollapsed(true);
    QApplication::processEvents();  // the panel's layout
    QApplication::processEvents();  // then the page's
    // Folded, the panel keeps less than three text lines of height, enough for its header.
    EXPECT_LT(section->height(), grid->fontMetrics().height() * 3);
    EXPECT_GT(grid->height(), open);

    // Back in the invoice list, the panel must be hidden.
    page->BillBackButtonClick();
    EXPECT_FALSE(section->isVisible());
}

TEST_F(InvoiceChecksUiTest, FlaggedLinesTakeTheColourOfTheirKindAndTheFindingAsTip)
{
    // mustAct picks which of the two colours a flagged line should take.
    struct Case {
        const char *code;
        bool mustAct;
        const char *tip;  // empty: not flagged
    };
    const Case cases[] = {
        {"REG", true, "Цена производителя выше реестровой: 86,36 при реестровой 80,00"},
        {"CEIL", true, "Розница выше предельной: 200,00 при предельной"},
        {"EXP", false, "Срок годности менее 6 мес.: годен до 01.02.2027"},
        {"JUMP", false, "Цена выросла на 30 % (было 100,00 от 01.12.2026)"},
        {"OK", false, ""},
    };
    // The reference colours come from REG, which must be acted on, and EXP, a note. Every other
    // flagged case is compared against these two.
    const QColor act = cell("REG", Qt::BackgroundRole).value<QColor>();
    const QColor note = cell("EXP", Qt::BackgroundRole).value<QColor>();
    ASSERT_TRUE(act.isValid() && note.isValid());
    EXPECT_NE(act, note);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString tip = QString::fromUtf8(c.tip);
        // An empty tip means neither a background nor a tooltip is set.
        if (tip.isEmpty()) {
            EXPECT_FALSE(cell(c.code, Qt::BackgroundRole).isValid());
            EXPECT_FALSE(cell(c.code, Qt::ToolTipRole).isValid());
            continue;
        }
        EXPECT_EQ(cell(c.code, Qt::BackgroundRole).value<QColor>(), c.mustAct ? act : note);
        // contains rather than equality, because the tip may carry more text. The CEIL case stops
        // before the ceiling's value.
        EXPECT_TRUE(cell(c.code, Qt::ToolTipRole).toString().contains(tip))
            << cell(c.code, Qt::ToolTipRole).toString().toStdString();
    }
}

TEST_F(InvoiceChecksUiTest, DoubleClickOnAFindingMakesItsLineCurrent)
{
    // SetUp leaves the first line current, so a change of row is visible.
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // The first finding under the first kind, which from the kinds order belongs to REG.
    QTreeWidgetItem *finding = panel->tree()->topLevelItem(0)->child(0);
    ASSERT_NE(finding, nullptr);
    panel->tree()->scrollToItem(finding);
    // As a user does it: the press of the first click, then the double click.
    const QPoint at = panel->tree()->visualItemRect(finding).center();
    QTest::mouseClick(panel->tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(panel->tree()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().row(), rowOf("REG"));
}

TEST_F(InvoiceChecksUiTest, PricingLowersTheRetailToTheCeilingAndTheCheckFollows)
{
    // Runs pricing with the current combos and waits until the window has handled it.
    find<QPushButton>("MarginButton")->click();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    // Only the ceiling kind disappears, because pricing changes CEIL's retail but not the
    // manufacturer, expiry or purchase prices.
    EXPECT_EQ(kinds(),
              QStringList({"Цена производителя выше реестровой (1)", "Короткий срок годности (1)", "Рост цены (1)"}));
    EXPECT_FALSE(cell("CEIL", Qt::BackgroundRole).isValid());
    // The stale 200 was replaced by a lower price.
    EXPECT_LT(MarginOf(ws->db(), kDoc, QStringLiteral("CEIL")).price.toDouble(), 200);
}

}  // namespace
