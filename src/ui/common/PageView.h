#pragma once

#include "documents/Report.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <vector>

// The pages of a document one under another on a grey desk, drawn only
// where they are seen and kept for a few pages: a tag run of thousands of
// pages opens at once and scrolls without a wait.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(const documents::Document &doc, QWidget *parent = nullptr);

    int pageCount() const { return int(m_doc.pages.size()); }
    // Screen pixels per report unit (1/96 inch): 1 is the sheet's real size.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The widest page fills the view's width, now and when it is resized.
    void fitWidth();
    // The page at the top of the view (from 0), and going to one.
    int currentPage() const;
    void showPage(int index);
    // Pages drawn so far (each once per zoom while kept).
    int pagesDrawn() const { return m_drawn; }

Q_SIGNALS:
    void currentPageChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layOut();
    QImage pageImage(int index);
    int pageWidth(int index) const;

    const documents::Document &m_doc;
    double m_zoom = 1;
    bool m_fitWidth = true;
    std::vector<int> m_tops;  // each page's top in the content, then its end
    int m_contentWidth = 0;
    QCache<int, QImage> m_images{96 * 1024};  // KiB of drawn sheets kept
    int m_drawn = 0;
    int m_lastCurrent = -1;
};
