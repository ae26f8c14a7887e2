/*
 * Paints a Document onto a paged device (printer or PDF writer) or onto an image. render sets the
 * first page's layout before opening the painter, then for each page scales the painter from
 * report units to device units and hands the page to drawPage, which draws the objects in list
 * order. Shapes, pictures and bars are drawn through that scaled transform. Text boxes are drawn
 * with the transform reset and their boxes scaled by hand, so fonts keep real point sizes.
 * writePdf runs render over a QPdfWriter on a QSaveFile, so the file at the path is replaced only
 * once every page has been painted.
 */
#include "ReportRenderer.h"

#include "TextFit.h"
#include "core/AppError.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

namespace documents {
namespace {

// Zero margins put report coordinate 0,0 on the sheet's own top-left corner, as the builders
// assume.
QPageLayout layoutOf(const ReportPage &page)
{
    return QPageLayout(QPageSize(QPageSize::A4), page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Text is laid out in the device's own units at its real point size, so that
// measuring and drawing agree at any resolution. The builders have fitted the
// text already; a box made by hand is fitted here the same way.
void drawText(QPainter &p, ReportObject o, double scale)
{
    // `o` is a copy, so fitting here never changes the document. A box the builders already fitted
    // keeps its size and wrap mode.
    fitText(o);
    // The box is inset by the same gaps TextFit measures with. At 600 dpi the scale is 6.25, so a
    // box with left 20 and width 50 starts at x 131.25 and is 300 wide.
    const QRectF box((o.left + kTextGapX) * scale, (o.top + kTextGapY) * scale,
                     std::max(0.0, o.width - 2 * kTextGapX) * scale, std::max(0.0, o.height - 2 * kTextGapY) * scale);
    p.setFont(reportFont(o, o.fontSize));
    p.setPen(Qt::black);
    p.drawText(box, textFlags(o), o.text);
}

void drawPage(QPainter &p, const ReportPage &page, double scale)
{
    for (const ReportObject &o : page.objects) {
        // The pen width is in report units because the painter is scaled. Square caps and miter
        // joins make lines and rectangle edges meet fully at corners.
        QPen pen(Qt::black, o.outlineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::SquareCap);
        switch (o.kind) {
        case ObjectKind::Text:
            p.save();
            // Text is drawn without the scale transform so that its point size is the device's
            // own. restore brings the page's scale back for the objects that follow.
            p.resetTransform();
            drawText(p, o, scale);
            p.restore();
            break;
        case ObjectKind::Rectangle:
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(o.left, o.top, o.width, o.height));
            break;
        case ObjectKind::HorizontalLine:
            p.setPen(pen);
            p.drawLine(QPointF(o.left, o.top), QPointF(o.left + o.width, o.top));
            break;
        case ObjectKind::VerticalLine:
            p.setPen(pen);
            p.drawLine(QPointF(o.left, o.top), QPointF(o.left, o.top + o.height));
            break;
        case ObjectKind::Picture:
            p.drawImage(QRectF(o.left, o.top, o.width, o.height), o.picture);
            break;
        case ObjectKind::Bar:
            // Edges exactly where the model puts them: a scanner measures bar widths.
            p.save();
            // Without antialiasing the bar's edges are not blurred into grey pixels that would
            // widen or narrow it.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(QRectF(o.left, o.top, o.width, o.height), Qt::black);
            p.restore();
            break;
        }
    }
}

}  // namespace

void render(const Document &doc, QPagedPaintDevice &device, const PagesDone &pagesDone)
{
    // An empty document opens no painter and paints nothing.
    if (doc.pages.isEmpty())
        return;
    // The layout must be set before begin; the first page's orientation is used for it.
    device.setPageLayout(layoutOf(doc.pages.first()));
    QPainter p;
    // A device that cannot start painting stops the print with an AppError.
    if (!p.begin(&device))
        throw AppError(QStringLiteral("Не удалось начать печать документа"));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);  // certificate scans are scaled to the sheet
    for (qsizetype i = 0; i < doc.pages.size(); ++i) {
        const ReportPage &page = doc.pages[i];
        if (i > 0) {
            // A printer refuses a new layout while it prints; only a turn needs one.
            if (page.landscape != doc.pages[i - 1].landscape)
                device.setPageLayout(layoutOf(page));
            device.newPage();
        }
        // The PDF writer's logical dpi is 600, so one report unit becomes 600 / 96 = 6.25 device
        // units.
        const double scale = device.logicalDpiX() / kUnitsPerInch;
        // Resetting before scaling keeps the scale from compounding from page to page.
        p.resetTransform();
        p.scale(scale, scale);
        drawPage(p, page, scale);
        // The count passed is 1-based: after the first of three pages the callback gets (1, 3).
        if (pagesDone)
            pagesDone(int(i + 1), int(doc.pages.size()));
    }
    p.end();
}

QImage renderPageImage(const ReportPage &page, double pixelsPerUnit)
{
    // Each side is rounded to whole pixels, with at least one pixel. A portrait page at 1.5 is 794
    // × 1.5 = 1191 by 1123 × 1.5 = 1684.5, which lround makes 1685.
    const QSize size(std::max(1, int(std::lround(page.width() * pixelsPerUnit))),
                     std::max(1, int(std::lround(page.height() * pixelsPerUnit))));
    QImage image(size, QImage::Format_RGB32);
    // The image's resolution sizes the fonts (points) as the sheet's units.
    const int dotsPerMeter = int(std::lround(kUnitsPerInch * pixelsPerUnit / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(pixelsPerUnit, pixelsPerUnit);
    // The scale passed for text equals pixelsPerUnit, because the image's logical dpi is 96 ×
    // pixelsPerUnit.
    drawPage(p, page, pixelsPerUnit);
    return image;
}

void writePdf(const Document &doc, const QString &path, const PagesDone &pagesDone)
{
    // QSaveFile writes to a temporary file and only replaces `path` on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        // 600 dpi is the resolution TextFit measures text at, so the PDF's line breaks match the
        // measurement.
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Вельдана-Клиент"));
        writer.setTitle(doc.title);
        render(doc, writer, pagesDone);
    }
    // An exception from render skips this commit, and the QSaveFile then discards its temporary
    // file.
    if (!file.commit())
        throw AppError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
}

}  // namespace documents
