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

// TORG-12: rows 30 high from 435 on page 1 (at most 10; with 4 to 10 rows
// the last one moves to page 2), from 105 on later pages (22 each); the last
// row goes to a fresh page with the footer when its page already holds 14 or
// more, so that the footer ends inside the sheet's margin.
Pagination torg12Pages(int rowCount);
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
    double left, top;    // the first tag's corner
    double stepX, stepY;  // from one tag's corner to the next one's
    constexpr int perPage() const { return columns * rows; }
};
// 40 to a page, 5 across and 8 down.
inline constexpr TagGrid kTagGrid5x8{5, 8, 20, 20, 135, 130};
inline constexpr int kTagsPerPage = kTagGrid5x8.perPage();
TagPlace tagPlace(int index, const TagGrid &grid = kTagGrid5x8);  // index from 0

}  // namespace documents
