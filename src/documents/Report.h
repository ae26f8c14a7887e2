#pragma once

#include <QImage>
#include <QList>
#include <QString>

// A printed document as the builders lay it out: pages of absolutely placed
// objects in report units of 1/96 inch from the sheet's top-left corner.
namespace documents {

inline constexpr double kUnitsPerInch = 96.0;
// A4 in report units.
inline constexpr double kA4Short = 794.0;
inline constexpr double kA4Long = 1123.0;

// A bar is a filled black rectangle: the bars of a barcode, drawn as vectors.
enum class ObjectKind { Text, Rectangle, HorizontalLine, VerticalLine, Picture, Bar };
enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Centre };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    double left = 0;
    double top = 0;
    double width = 0;   // a vertical line has none
    double height = 0;  // a horizontal line has none
    QString text;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10;  // points
    bool bold = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool wrapAnywhere = false;  // a word wider than the box may break (set by fitting)
    double outlineWidth = 1;    // rectangles and lines
    QImage picture;
};

struct ReportPage {
    bool landscape = false;
    QList<ReportObject> objects;  // drawn in this order

    double width() const { return landscape ? kA4Long : kA4Short; }
    double height() const { return landscape ? kA4Short : kA4Long; }
};

struct Document {
    QString title;
    QList<ReportPage> pages;

    ReportPage &addPage(bool landscape)
    {
        pages.append(ReportPage{landscape, {}});
        return pages.last();
    }
};

}  // namespace documents
