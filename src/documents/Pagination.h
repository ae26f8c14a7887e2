#pragma once

#include <QList>

// Where each row of a ruled table goes and where its closing block (totals,
// footer) stands: the page breaks of every document, decided while rows are
// placed. Pages and rows count from 0 here; tops are in report units.
namespace documents {

struct RowPlace {
    int page;
    double top;
};

struct Pagination {
    QList<RowPlace> rows;  // one per row, in order
    int closingPage = 0;
    double closingTop = 0;
    int pageCount() const { return closingPage + 1; }
};

// A ruled table whose every page ends in a row of that page's totals and
// whose last page then carries a closing block (grand totals, signatures):
// a page holds as many rows as leave room for its totals row above the
// sheet's bottom margin, and the last row moves to a fresh page with the
// closing block when both would not fit under it. `closingTop` is the top of
// the last page's totals row; the closing block follows it.
struct TotalledTable {
    double firstTop;       // the first row's top on page 1
    double laterTop;       // ... on later pages
    double closingHeight;  // the closing block, without the page's totals row
};
inline constexpr double kPageTotalHeight = 20;
Pagination totalledPages(int rowCount, const TotalledTable &table);

// TORG-12: rows from 435 on page 1 (10 at most), from 115 on later pages
// (21), a 245-high footer.
Pagination torg12Pages(int rowCount);
// УПД: rows from 330 on page 1 (14 at most), from 115 on later pages (21), a
// 340-high closing block.
Pagination updPages(int rowCount);
// Pricing sheet: 8 rows from 460 on page 1, 21 from 105 after; the last row
// moves on with the totals when 7 rows stand before it on page 1, or 19 on a
// later page.
Pagination pricingSheetPages(int rowCount);
// Current order: 25 rows from 250 on page 1, 31 from 80 after.
Pagination currentOrderPages(int rowCount);
// Sent order: 10 rows from 245 on page 1, 22 from 75 after; on later pages
// the last row moves to a new page when 19 or more stand before it.
Pagination sentOrderPages(int rowCount);

// Price tags: a grid of tags on portrait pages, filled across then down.
struct TagPlace {
    int page;
    double left;
    double top;
};
struct TagGrid {
    int columns, rows;
    double left, top;     // the first tag's corner
    double stepX, stepY;  // from one tag's corner to the next one's
    constexpr int perPage() const { return columns * rows; }
};
// 40 to a page, 5 across and 8 down.
inline constexpr TagGrid kTagGrid5x8{5, 8, 20, 20, 135, 130};
inline constexpr int kTagsPerPage = kTagGrid5x8.perPage();
TagPlace tagPlace(int index, const TagGrid &grid = kTagGrid5x8);  // index from 0

}  // namespace documents
