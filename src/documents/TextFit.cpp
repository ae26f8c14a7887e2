#include "TextFit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace documents {
namespace {

// Text is measured at a fixed 600 dpi whatever prints it: the PDF writer
// draws at that resolution and, with hinting off, widths scale linearly to a
// printer's.
constexpr double kMeasureDpi = 600;
constexpr double kDeviceToUnits = kUnitsPerInch / kMeasureDpi;
// Wrapping is measured a little narrower than the box, so that the last
// hundredths of a point a device rounds differently never wrap a line more
// than the measurement did.
constexpr double kWidthSlack = 0.99;
constexpr double kStep = 0.25;

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = int(kMeasureDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QString familyOf(const QString &family)
{
    return family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Liberation Sans")
                                                                            : family;
}

double innerWidth(const ReportObject &o)
{
    return std::max(0.0, o.width - 2 * kTextGapX);
}

double innerHeight(const ReportObject &o)
{
    return std::max(0.0, o.height - 2 * kTextGapY);
}

QSizeF extentAt(const ReportObject &o, double points)
{
    const QFontMetricsF metrics(reportFont(o, points), &measureDevice());
    const double width = innerWidth(o) * kWidthSlack / kDeviceToUnits;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e9), textFlags(o), o.text);
    return {bounds.width() * kDeviceToUnits, bounds.height() * kDeviceToUnits};
}

bool fitsAt(const ReportObject &o, double points)
{
    const QSizeF size = extentAt(o, points);
    return size.width() <= innerWidth(o) * kWidthSlack && size.height() <= innerHeight(o);
}

// Whether a text broken inside words ends in a line that fills a fair part
// of the box: a lone character on the last line of a series reads as another
// character of it, so a smaller size that balances the lines is preferred.
bool balancedAt(const ReportObject &o, double points)
{
    QTextLayout layout(o.text, reportFont(o, points), &measureDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    const double width = innerWidth(o) * kWidthSlack / kDeviceToUnits;
    int lines = 0;
    double last = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        last = line.naturalTextWidth();
        ++lines;
    }
    layout.endLayout();
    return lines <= 1 || last >= width / 3;
}

}  // namespace

QFont reportFont(const ReportObject &o, double points)
{
    QFont font(familyOf(o.fontFamily));
    font.setStyleStrategy(QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);  // the same widths on paper, PDF and screen
    font.setPointSizeF(points);
    font.setBold(o.bold);
    return font;
}

int textFlags(const ReportObject &o)
{
    int flags = o.hAlign == HAlign::Left     ? Qt::AlignLeft
                : o.hAlign == HAlign::Centre ? Qt::AlignHCenter
                                             : Qt::AlignRight;
    flags |= o.vAlign == VAlign::Top ? Qt::AlignTop : Qt::AlignVCenter;
    if (o.wrapAnywhere)
        flags |= Qt::TextWrapAnywhere;
    else if (o.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QSizeF textExtent(const ReportObject &o)
{
    return extentAt(o, o.fontSize);
}

bool textFits(const ReportObject &o)
{
    return o.kind != ObjectKind::Text || o.text.isEmpty() || fitsAt(o, o.fontSize);
}

bool fitText(ReportObject &o, double floor)
{
    if (o.kind != ObjectKind::Text || o.text.trimmed().isEmpty())
        return true;
    const double largest = o.fontSize;
    const double smallest = std::min(floor, largest);
    // Whole words first at every size; breaking a word only when no size
    // down to the floor keeps the words whole.
    for (const bool anywhere : {false, true}) {
        if (anywhere && !o.wordWrap)
            break;
        ReportObject trial = o;
        trial.wrapAnywhere = anywhere;
        double unbalanced = 0;  // the largest size that fits with a lone last line
        for (double points = largest; points >= smallest - 1e-9; points -= kStep) {
            if (!fitsAt(trial, points))
                continue;
            if (!anywhere || balancedAt(trial, points)) {
                o.fontSize = points;
                o.wrapAnywhere = anywhere;
                return true;
            }
            if (unbalanced == 0)
                unbalanced = points;
        }
        if (unbalanced > 0) {
            o.fontSize = unbalanced;
            o.wrapAnywhere = anywhere;
            return true;
        }
    }
    if (!o.wordWrap) {
        for (double points = smallest - kStep; points >= kOneLineFloor - 1e-9; points -= kStep) {
            if (fitsAt(o, points)) {
                o.fontSize = points;
                return true;
            }
        }
        o.fontSize = std::min(kOneLineFloor, largest);
        return false;
    }
    o.fontSize = smallest;
    o.wrapAnywhere = o.wordWrap;
    return false;
}

}  // namespace documents
