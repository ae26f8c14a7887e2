/*
 * Tests orders::QuantityTyping, which turns keys typed on an order line into that line's quantity.
 * The fixture puts goods 101 and 102 into a CurrentOrder and moves the test clock forward before
 * each key. It passes press() the line freshly reloaded from the order, and errors are caught by a
 * RecordingInteraction. Pauses decide whether a digit continues the number or starts a new one.
 */
#include "PriceFixture.h"

#include "core/Clock.h"
#include "db/Database.h"
#include "orders/CurrentOrder.h"
#include "orders/QuantityTyping.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"

#include <gtest/gtest.h>

using namespace orders;

namespace {

// Keys typed on lines of the order, with pauses, against a test clock.
class QuantityTypingTest : public ::testing::Test {
protected:
    QuantityTypingTest()
    {
        for (const char *code : {"101", "102"})
            order.addGoods(QString::fromLatin1(code));
    }
    OrderLine line(const char *code)
    {
        // Lines are reloaded from the order on every call, because press() writes the quantity
        // back to the order.
        const OrderLines lines = order.load({});
        return lines.lines[size_t(lines.find(QString::fromLatin1(code)))];
    }
    void type(const char *code, QChar key, int pauseMs = 100)
    {
        // Each key comes after its pause, 100 ms unless given, so timing is measured against the
        // test clock only.
        clock.set(clock.now().addMSecs(pauseMs));
        // Any non-digit, such as Delete, is sent as a Clear key.
        const auto kind = key.isDigit() ? QuantityTyping::Key::Digit : QuantityTyping::Key::Clear;
        typing.press(kind, key, line(code), order, ui);
    }
    QString quantity(const char *code) { return line(code).quantityText(); }

    PriceFixture fixture;
    CurrentOrder order{fixture.workspace().db()};
    FixedClock clock{QDateTime(QDate(2025, 3, 1), QTime(9, 0))};
    QuantityTyping typing{clock};
    RecordingInteraction ui;
};

const QChar kDelete = QChar(0x7f);

}  // namespace

TEST_F(QuantityTypingTest, DigitsWithinThreeSecondsContinueTheNumber)
{
    type("101", u'1');
    // 2999 ms is still inside the window, so "1" and "2" make 12. At 10 per unit the sum comes to
    // 120.
    type("101", u'2', 2999);
    EXPECT_EQ(quantity("101"), QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(*line("101").sum, 120.0);
}

TEST_F(QuantityTypingTest, ADigitAfterThreeSecondsStartsANewNumber)
{
    type("101", u'1');
    // At exactly 3000 ms the window has passed and "2" replaces the quantity.
    type("101", u'2', 3000);
    EXPECT_EQ(quantity("101"), QStringLiteral("2"));
}

TEST_F(QuantityTypingTest, MovingToAnotherLineStartsANewNumber)
{
    type("102", u'4');
    type("101", u'3', 5000);
    // Typing resumes on 102 after a key on 101, so the earlier 4 is not continued even within
    // three seconds.
    type("102", u'7', 1500);
    EXPECT_EQ(quantity("101"), QStringLiteral("3"));
    EXPECT_EQ(quantity("102"), QStringLiteral("7")) << "not 47: the 7 was typed on this line only";
    type("102", u'2', 1500);
    EXPECT_EQ(quantity("102"), QStringLiteral("72")) << "on the same line the number goes on";
}

TEST_F(QuantityTypingTest, DeleteClearsTheQuantityThenRemovesTheLine)
{
    type("101", u'5');
    // The first Delete empties the quantity and the sum; the second removes the line from the
    // order.
    type("101", kDelete, 4000);
    EXPECT_EQ(quantity("101"), QString());
    EXPECT_FALSE(line("101").sum.has_value());
    type("101", kDelete);
    EXPECT_EQ(order.load({}).find(QStringLiteral("101")), -1);
}

TEST_F(QuantityTypingTest, ANumberBeyond32BitsIsRefusedAndTheOldQuantityStays)
{
    // Nine digits and then a 7 reach 2147483647, the largest 32-bit signed value, with no error.
    for (QChar d : QStringLiteral("214748364"))
        type("101", d);
    type("101", u'7');
    EXPECT_EQ(quantity("101"), QStringLiteral("2147483647"));
    EXPECT_TRUE(ui.errors.isEmpty());
    // One more digit would give 21474836470. It is refused with a single error quoting that
    // number, and the quantity stays unchanged.
    type("101", u'0');
    EXPECT_EQ(quantity("101"), QStringLiteral("2147483647"));
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains(QStringLiteral("21474836470"))) << ui.errors[0].toStdString();
}
