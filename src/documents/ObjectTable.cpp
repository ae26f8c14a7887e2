/*
 * Turns Cell tables and single strings into ReportObjects, fitting each text to its box with
 * fitText.
 */
#include "ObjectTable.h"

#include "TextFit.h"

namespace documents {

void place(ReportPage &page, std::span<const Cell> block, double dx, double dy, const Values &values)
{
    for (const Cell &c : block) {
        QString text;
        if (c.field) {
            const auto it = values.constFind(QString::fromUtf8(c.field));
            // A field with no value is dropped whole, frame and all, not printed empty.
            if (it == values.constEnd())
                continue;
            text = *it;
        } else if (c.text) {
            text = QString::fromUtf8(c.text);
        }
        ReportObject o;
        o.kind = c.kind;
        o.left = c.left + dx;
        o.top = c.top + dy;
        o.width = c.width;
        o.height = c.height;
        o.text = text;
        o.fontSize = c.fontSize;
        o.bold = c.bold;
        o.hAlign = c.h;
        o.vAlign = c.v;
        o.outlineWidth = c.outline;
        o.wordWrap = c.wrap;
        // Called once every attribute is set, so fitText gets the final box, font and wrap flag.
        fitText(o);
        page.objects.append(std::move(o));
    }
}

ReportObject textBox(double l, double t, double w, double h, const QString &text, double size, HAlign ha, VAlign va,
                     bool bold)
{
    ReportObject o;
    o.left = l;
    o.top = t;
    o.width = w;
    o.height = h;
    o.text = text;
    o.fontSize = size;
    o.hAlign = ha;
    o.vAlign = va;
    o.bold = bold;
    fitText(o);
    return o;
}

}  // namespace documents
