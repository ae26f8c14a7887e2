#include "Pagination.h"

#include "Report.h"

#include <functional>

namespace documents {
namespace {

constexpr double kRowHeight = 30;

// Places rows one after another; `breakBefore(j, page, onPage)` (j from 1,
// page from 1) says whether row j starts a new page.
Pagination paginate(int rowCount, double firstTop, double laterTop,
                    const std::function<bool(int j, int page, int onPage)> &breakBefore)
{
    Pagination p;
    int page = 1;
    int onPage = 0;
    double next = firstTop;
    for (int j = 1; j <= rowCount; ++j) {
        if (breakBefore(j, page, onPage)) {
            ++page;
            onPage = 0;
            next = laterTop;
        }
        p.rows.append({page - 1, next});
        next += kRowHeight;
        ++onPage;
    }
    p.closingPage = page - 1;
    p.closingTop = next;
    return p;
}

}  // namespace

// A closing block must end 5 mm (19 units) above the sheet's foot.
constexpr double kPrintBottom = kA4Short - 19;

Pagination totalledPages(int n, const TotalledTable &t)
{
    // Rows a page holds with its totals row under them, and rows that may
    // stand above the last one's totals row and closing block.
    auto fit = [](double top, double below) { return int((kPrintBottom - below - top) / kRowHeight); };
    const int firstRows = fit(t.firstTop, kPageTotalHeight), laterRows = fit(t.laterTop, kPageTotalHeight);
    const int firstClosing = fit(t.firstTop, kPageTotalHeight + t.closingHeight);
    const int laterClosing = fit(t.laterTop, kPageTotalHeight + t.closingHeight);
    return paginate(n, t.firstTop, t.laterTop, [=](int j, int page, int onPage) {
        const bool first = page == 1;
        if (onPage > 0 && onPage == (first ? firstRows : laterRows))
            return true;
        return j == n && onPage > 0 && onPage >= (first ? firstClosing : laterClosing);
    });
}

// The tops are those of the builders' first rows; the closing blocks are the
// TORG-12 footer with its "Всего" row and the УПД's "Всего к оплате" with the
// signatures.
Pagination torg12Pages(int n)
{
    return totalledPages(n, {435, 115, 245});
}

Pagination updPages(int n)
{
    return totalledPages(n, {330, 115, 340});
}

// The pricing sheet's totals and signatures are 90 high, so they start at 685
// at the latest (7 rows on page 1, 19 later).
Pagination pricingSheetPages(int n)
{
    return paginate(n, 460, 105, [n](int j, int page, int onPage) {
        if (page > 1 && onPage == 21)
            return true;
        if (j > 8 && page == 1)
            return true;
        if (j == n && page == 1 && onPage >= 7)
            return true;
        return j == n && page > 1 && onPage >= 19;
    });
}

Pagination currentOrderPages(int n)
{
    return paginate(n, 250, 80, [](int, int page, int onPage) {
        return (page == 1 && onPage == 25) || (page > 1 && onPage == 31);
    });
}

Pagination sentOrderPages(int n)
{
    return paginate(n, 245, 75, [n](int j, int page, int onPage) {
        if (page > 1 && onPage == 22)
            return true;
        if (page == 1 && j == 11)
            return true;
        return page > 1 && j == n && onPage >= 19;
    });
}

TagPlace tagPlace(int i, const TagGrid &grid)
{
    const int c = i % grid.columns;
    const int r = (i / grid.columns) % grid.rows;
    return {i / grid.perPage(), grid.left + grid.stepX * c, grid.top + grid.stepY * r};
}

}  // namespace documents
