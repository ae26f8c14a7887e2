/*
 * Stacks a document's pages in a scroll area, scaled by a zoom, and renders each page to an image
 * only when it comes into view. layOut recomputes every page's top offset and the scroll ranges,
 * drops the cached images and keeps the current page at the top. It runs after zoom changes and
 * resizes. paintEvent finds the first visible page by binary search over the offsets and draws
 * pages down to the view's bottom, fetching images through a cache bounded by size.
 */
#include "ui/common/PageView.h"

#include "documents/ReportRenderer.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kGap = 12;  // desk between and around the sheets
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 4;

}  // namespace

PageView::PageView(const documents::Document &doc, QWidget *parent) : QAbstractScrollArea(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("PageView"));
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    layOut();
}

int PageView::pageWidth(int index) const
{
    return int(std::lround(m_doc.pages[index].width() * m_zoom));
}

void PageView::layOut()
{
    // Read before m_tops is rebuilt, so the page that was at the top stays there after a zoom; on
    // the first layout there are no tops yet, so page 0 is used.
    const int current = m_tops.empty() ? 0 : currentPage();
    // One entry per page plus a final entry for the content's end, which sets the vertical scroll
    // range.
    m_tops.assign(size_t(pageCount()) + 1, 0);
    int y = kGap;
    m_contentWidth = 0;
    for (int i = 0; i < pageCount(); ++i) {
        m_tops[size_t(i)] = y;
        // At zoom 1, two pages 1123 units high give tops of 12 and 1147 and an end of 2282.
        y += int(std::lround(m_doc.pages[i].height() * m_zoom)) + kGap;
        m_contentWidth = std::max(m_contentWidth, pageWidth(i) + 2 * kGap);
    }
    m_tops.back() = y;
    // The kept images were drawn at the old zoom, so all of them are dropped.
    m_images.clear();
    verticalScrollBar()->setRange(0, std::max(0, y - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setRange(0, std::max(0, m_contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(40);
    showPage(current);
    viewport()->update();
}

void PageView::setZoom(double zoom)
{
    // Any explicit zoom ends fit-width mode, even when the value is unchanged, so later resizes
    // keep this zoom.
    m_fitWidth = false;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    layOut();
}

void PageView::fitWidth()
{
    m_fitWidth = true;
    double widest = 0;
    for (const documents::ReportPage &page : m_doc.pages)
        widest = std::max(widest, page.width());
    // No pages, or only pages of zero width, leave the zoom as it is instead of dividing by zero.
    if (widest <= 0)
        return;
    // For example, a viewport 818 pixels wide and a widest page of 794 units give (818 - 24) / 794
    // = 1.0.
    const double zoom = std::clamp((viewport()->width() - 2.0 * kGap) / widest, kMinZoom, kMaxZoom);
    if (zoom != m_zoom) {
        m_zoom = zoom;
        layOut();
    }
}

int PageView::currentPage() const
{
    if (pageCount() == 0)
        return 0;
    // The last page whose top is at or above the view's top edge (plus the gap).
    const int y = verticalScrollBar()->value() + kGap;
    // With tops 12 and 1147 and a scroll value of 1140, y is 1152, and upper_bound past the last
    // page gives index 2, so the current page is 1.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return std::clamp(int(it - m_tops.begin()) - 1, 0, pageCount() - 1);
}

void PageView::showPage(int index)
{
    if (pageCount() == 0)
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    // Scrolling to the top minus the gap leaves one gap of desk above the page, which is the same
    // position currentPage reads back.
    verticalScrollBar()->setValue(m_tops[size_t(index)] - kGap);
}

QImage PageView::pageImage(int index)
{
    // A cached page is returned as a copy of the kept QImage, which is implicitly shared, so no
    // pixels are copied.
    if (QImage *kept = m_images.object(index))
        return *kept;
    QImage image = documents::renderPageImage(m_doc.pages[index], m_zoom);
    ++m_drawn;
    // Kept by their size: at a high zoom a sheet alone is tens of megabytes.
    m_images.insert(index, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(160, 160, 164));
    if (pageCount() == 0)
        return;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int left = horizontalScrollBar()->value();
    // Sheets narrower than the view stand in its middle.
    const int shift = std::max(0, (viewport()->width() - m_contentWidth) / 2);
    // Starts from the page that holds the view's top edge and stops at the first page whose top is
    // below the view.
    auto first = std::upper_bound(m_tops.begin(), m_tops.end() - 1, top);
    int i = std::max(0, int(first - m_tops.begin()) - 1);
    for (; i < pageCount() && m_tops[size_t(i)] < bottom; ++i) {
        // Each page is centred within the content width, then moved left by the horizontal scroll.
        const int x = shift + kGap + (m_contentWidth - 2 * kGap - pageWidth(i)) / 2 - left;
        const int y = m_tops[size_t(i)] - top;
        const QImage image = pageImage(i);
        p.fillRect(QRect(x + 3, y + 3, image.width(), image.height()), QColor(90, 90, 90));  // shadow
        p.drawImage(x, y, image);
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // In fit-width mode the zoom is first recomputed for the new width. layOut still runs
    // afterwards, because the scroll ranges and page steps depend on the viewport's size.
    if (m_fitWidth)
        fitWidth();
    layOut();
}

void PageView::scrollContentsBy(int, int)
{
    viewport()->update();
    // currentPageChanged is emitted only when the top page differs from the last one reported;
    // m_lastCurrent starts at -1, so the first scroll always reports.
    const int current = currentPage();
    if (current != m_lastCurrent) {
        m_lastCurrent = current;
        Q_EMIT currentPageChanged(current);
    }
}
