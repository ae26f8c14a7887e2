#include "ReportRenderer.h"

#include "core/AppError.h"

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace documents {
namespace {

// A text box keeps a small gap between its text and its edges.
constexpr double kGapX = 2;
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

void drawText(QPainter &p, const ReportObject &o, double deviceDpi)
{
    QFont font(familyOf(o.fontFamily));
    font.setStyleStrategy(QFont::PreferOutline);
    // The painter is scaled to report units; a point is 96/72 of a unit.
    font.setPointSizeF(o.fontSize * kUnitsPerInch / deviceDpi);
    font.setBold(o.bold);
    p.setFont(font);
    p.setPen(Qt::black);
    int flags = 0;
    flags |= o.hAlign == HAlign::Left ? Qt::AlignLeft : o.hAlign == HAlign::Centre ? Qt::AlignHCenter : Qt::AlignRight;
    flags |= o.vAlign == VAlign::Top ? Qt::AlignTop : Qt::AlignVCenter;
    if (o.wordWrap)
        flags |= Qt::TextWordWrap;
    const QRectF box(o.left + kGapX, o.top + kGapY, std::max(0.0, o.width - 2 * kGapX),
                     std::max(0.0, o.height - 2 * kGapY));
    p.drawText(box, flags, o.text);
}

void drawPage(QPainter &p, const ReportPage &page, double deviceDpi)
{
    for (const ReportObject &o : page.objects) {
        QPen pen(Qt::black, o.outlineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::SquareCap);
        switch (o.kind) {
        case ObjectKind::Text:
            drawText(p, o, deviceDpi);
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
    for (qsizetype i = 0; i < doc.pages.size(); ++i) {
        const ReportPage &page = doc.pages[i];
        if (i > 0) {
            device.setPageLayout(layoutOf(page));
            device.newPage();
        }
        const double dpi = device.logicalDpiX();
        p.resetTransform();
        p.scale(dpi / kUnitsPerInch, device.logicalDpiY() / kUnitsPerInch);
        drawPage(p, page, device.logicalDpiY());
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
