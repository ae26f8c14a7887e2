#include "ReportRenderer.h"

#include "core/AppError.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace documents {
namespace {

// A text box keeps a small gap between its text and its edges.
constexpr double kGapX = 1.5;
constexpr double kGapY = 1;

QString familyOf(const QString &family)
{
    return family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Liberation Sans")
                                                                            : family;
}

QPageLayout layoutOf(const ReportPage &page)
{
    return QPageLayout(QPageSize(QPageSize::A4), page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

QFont fontOf(const ReportObject &o, double points)
{
    QFont font(familyOf(o.fontFamily));
    font.setStyleStrategy(QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);  // the same widths on paper, PDF and screen
    font.setPointSizeF(points);
    font.setBold(o.bold);
    return font;
}

// The widest word of the text in the font, in device units.
double widestWord(const QString &text, const QFont &font, QPaintDevice *device)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QFontMetricsF metrics(font, device);
    double widest = 0;
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Text is laid out in the device's own units at its real point size, so that
// measuring and drawing agree at any resolution.
void drawText(QPainter &p, const ReportObject &o, double scale)
{
    const QRectF box((o.left + kGapX) * scale, (o.top + kGapY) * scale, std::max(0.0, o.width - 2 * kGapX) * scale,
                     std::max(0.0, o.height - 2 * kGapY) * scale);
    QFont font = fontOf(o, o.fontSize);
    int flags = 0;
    flags |= o.hAlign == HAlign::Left ? Qt::AlignLeft : o.hAlign == HAlign::Centre ? Qt::AlignHCenter : Qt::AlignRight;
    flags |= o.vAlign == VAlign::Top ? Qt::AlignTop : Qt::AlignVCenter;
    if (o.wordWrap) {
        flags |= Qt::TextWordWrap;
        // A word wider than its box (a long sum in a narrow column) is drawn
        // smaller rather than cut or broken at the box's edge.
        const double widest = widestWord(o.text, font, p.device());
        if (widest > box.width() && widest > 0) {
            font = fontOf(o, std::max(o.fontSize * 0.6, o.fontSize * box.width() / widest * 0.97));
            if (!o.text.contains(QLatin1Char(' ')))
                flags &= ~Qt::TextWordWrap;
        }
    }
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(box, flags, o.text);
}

void drawPage(QPainter &p, const ReportPage &page, double scale)
{
    for (const ReportObject &o : page.objects) {
        QPen pen(Qt::black, o.outlineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::SquareCap);
        switch (o.kind) {
        case ObjectKind::Text:
            p.save();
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
        }
    }
}

}  // namespace

void render(const Document &doc, QPagedPaintDevice &device)
{
    if (doc.pages.isEmpty())
        return;
    device.setPageLayout(layoutOf(doc.pages.first()));
    QPainter p;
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
        const double scale = device.logicalDpiX() / kUnitsPerInch;
        p.resetTransform();
        p.scale(scale, scale);
        drawPage(p, page, scale);
    }
    p.end();
}

void writePdf(const Document &doc, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Вельдана-Клиент"));
        writer.setTitle(doc.title);
        render(doc, writer);
    }
    if (!file.commit())
        throw AppError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
}

}  // namespace documents
