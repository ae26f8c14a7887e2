#include "documents/Pagination.h"

#include <gtest/gtest.h>

using namespace documents;

namespace {

// Rows per page (1-based row numbers: first and last of each page), the
// closing block's page (0-based) and top.
struct Expected {
    int rows;
    std::vector<std::pair<int, int>> pages;
    int closingPage;
    double closingTop;
};

void check(const Pagination &p, const Expected &e, double firstTop, double laterTop)
{
    SCOPED_TRACE(testing::Message() << e.rows << " rows");
    ASSERT_EQ(p.rows.size(), e.rows);
    std::vector<std::pair<int, int>> pages;
    for (int j = 0; j < e.rows; ++j) {
        const RowPlace &r = p.rows[j];
        if (pages.size() <= size_t(r.page)) {
            pages.resize(r.page + 1, {0, 0});
            pages[r.page].first = j + 1;
            EXPECT_EQ(r.top, r.page == 0 ? firstTop : laterTop) << "first row of page " << r.page;
        } else {
            EXPECT_EQ(r.top, p.rows[j - 1].top + 30);
        }
        pages[r.page].second = j + 1;
    }
    EXPECT_EQ(pages, e.pages);
    EXPECT_EQ(p.closingPage, e.closingPage);
    EXPECT_EQ(p.closingTop, e.closingTop);
}

// Every page ends in its "Итого" row (20 high); the last one is followed by
// the footer (245), which must end 5 mm above the sheet's foot (775).
TEST(PaginationTest, Torg12PageBreaks)
{
    const Expected cases[] = {
        {0, {}, 0, 435},
        {1, {{1, 1}}, 0, 465},
        {2, {{1, 2}}, 0, 495},
        {3, {{1, 2}, {3, 3}}, 1, 145},  // the footer would end in the sheet's margin
        {10, {{1, 9}, {10, 10}}, 1, 145},
        {11, {{1, 10}, {11, 11}}, 1, 145},
        {23, {{1, 10}, {11, 23}}, 1, 505},
        {24, {{1, 10}, {11, 23}, {24, 24}}, 2, 145},
        {31, {{1, 10}, {11, 30}, {31, 31}}, 2, 145},
        {32, {{1, 10}, {11, 31}, {32, 32}}, 2, 145},  // 21 rows and their "Итого" fill a later page
        {33, {{1, 10}, {11, 31}, {32, 33}}, 2, 175},
        {55, {{1, 10}, {11, 31}, {32, 52}, {53, 55}}, 3, 205},
        {60, {{1, 10}, {11, 31}, {32, 52}, {53, 60}}, 3, 355},
    };
    for (const Expected &e : cases)
        check(torg12Pages(e.rows), e, 435, 115);
}

// The same for the УПД, whose signatures take 340 with "Всего к оплате".
TEST(PaginationTest, UpdPageBreaks)
{
    const Expected cases[] = {
        {0, {}, 0, 330},
        {2, {{1, 2}}, 0, 390},
        {3, {{1, 2}, {3, 3}}, 1, 145},
        {14, {{1, 13}, {14, 14}}, 1, 145},
        {15, {{1, 14}, {15, 15}}, 1, 145},
        {24, {{1, 14}, {15, 24}}, 1, 415},
        {25, {{1, 14}, {15, 24}, {25, 25}}, 2, 145},
        {31, {{1, 14}, {15, 30}, {31, 31}}, 2, 145},
        {36, {{1, 14}, {15, 35}, {36, 36}}, 2, 145},
    };
    for (const Expected &e : cases)
        check(updPages(e.rows), e, 330, 115);
}

TEST(PaginationTest, PricingSheetPageBreaks)
{
    const Expected cases[] = {
        {0, {}, 0, 460},
        {7, {{1, 7}}, 0, 670},
        {8, {{1, 7}, {8, 8}}, 1, 135},  // the signatures would end in the sheet's margin
        {9, {{1, 8}, {9, 9}}, 1, 135},
        {26, {{1, 8}, {9, 26}}, 1, 645},
        {27, {{1, 8}, {9, 27}}, 1, 675},
        {28, {{1, 8}, {9, 27}, {28, 28}}, 2, 135},
        {29, {{1, 8}, {9, 28}, {29, 29}}, 2, 135},
        {30, {{1, 8}, {9, 29}, {30, 30}}, 2, 135},
        {31, {{1, 8}, {9, 29}, {30, 31}}, 2, 165},
    };
    for (const Expected &e : cases)
        check(pricingSheetPages(e.rows), e, 460, 105);
}

TEST(PaginationTest, CurrentOrderPageBreaks)
{
    const Expected cases[] = {
        {25, {{1, 25}}, 0, 1000},
        {26, {{1, 25}, {26, 26}}, 1, 110},
        {56, {{1, 25}, {26, 56}}, 1, 1010},
        {57, {{1, 25}, {26, 56}, {57, 57}}, 2, 110},
    };
    for (const Expected &e : cases)
        check(currentOrderPages(e.rows), e, 250, 80);
}

TEST(PaginationTest, SentOrderPageBreaks)
{
    const Expected cases[] = {
        {10, {{1, 10}}, 0, 545},
        {11, {{1, 10}, {11, 11}}, 1, 105},
        // The 20th row of a later page is the last: it moves with the totals.
        {29, {{1, 10}, {11, 29}}, 1, 645},
        {30, {{1, 10}, {11, 29}, {30, 30}}, 2, 105},
        {32, {{1, 10}, {11, 31}, {32, 32}}, 2, 105},
        {33, {{1, 10}, {11, 32}, {33, 33}}, 2, 105},
    };
    for (const Expected &e : cases)
        check(sentOrderPages(e.rows), e, 245, 75);
}

TEST(PaginationTest, TagPlaces)
{
    struct Case {
        int index;
        TagPlace at;
    } const cases[] = {
        {0, {0, 20, 20}},    {1, {0, 155, 20}}, {4, {0, 560, 20}},   {5, {0, 20, 150}},
        {39, {0, 560, 930}}, {40, {1, 20, 20}}, {79, {1, 560, 930}}, {80, {2, 20, 20}},
    };
    for (const Case &c : cases) {
        const TagPlace at = tagPlace(c.index);
        EXPECT_EQ(at.page, c.at.page) << c.index;
        EXPECT_EQ(at.left, c.at.left) << c.index;
        EXPECT_EQ(at.top, c.at.top) << c.index;
    }
}

}  // namespace
