#include "Pagination.h"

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

// A closing block must end 5 mm (19 units) above the sheet's foot: the
// TORG-12 footer is 250 high, so it starts at 525 at the latest (3 rows on
// page 1, 14 on a later page); the pricing sheet's totals and signatures are
// 90 high, so they start at 685 at the latest (7 rows on page 1, 19 later).
Pagination torg12Pages(int n)
{
    return paginate(n, 435, 105, [n](int j, int page, int onPage) {
        if (page > 1 && onPage > 0 && onPage % 22 == 0)
            return true;
        if (j > 10 && page == 1)
            return true;
        if (j == n && page > 1 && onPage >= 14)
            return true;
        return page == 1 && n >= 4 && n <= 10 && j == n;
    });
}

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
