#include "Barcode.h"

#include "Ean13.h"
#include "ObjectTable.h"
#include "TextFit.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace documents {
namespace {

struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// libzint's vector output of the code with bars `barHeight` modules high.
Symbol vectorSymbol(const QByteArray &digits, double barHeight, bool text)
{
    Symbol s(ZBarcode_Create());
    if (!s)
        return {};
    s->symbology = BARCODE_EANX;
    s->output_options |= BARCODE_QUIET_ZONES;
    s->show_hrt = text ? 1 : 0;
    // Guard bars reach down between the digits; without digits all bars are as long.
    if (!text)
        s->guard_descent = 0;
    s->height = float(barHeight);
    const auto *data = reinterpret_cast<const unsigned char *>(digits.constData());
    if (ZBarcode_Encode(s.get(), data, int(digits.size())) >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector || !s->vector->rectangles)
        return {};
    return s;
}

}  // namespace

QList<ReportObject> ean13Symbol(const QString &code, const BarcodeBox &box)
{
    if (!isValidEan13(code) || ean13Width(box.module) > box.width + 1e-9 || box.module <= 0)
        return {};
    const QByteArray ascii = code.toLatin1();
    // The guard bars and the digits take a fixed number of modules below the
    // ordinary bars: measured once, the bars get the rest of the box.
    Symbol probe = vectorSymbol(ascii, 10, box.digits);
    if (!probe)
        return {};
    const double perModule = probe->vector->width / 113.0;  // vector units a module
    const double fixed = probe->vector->height / perModule - 10;
    const double barHeight = box.height / box.module - fixed;
    if (barHeight < 5)
        return {};
    Symbol s = vectorSymbol(ascii, barHeight, box.digits);
    if (!s)
        return {};
    const double k = box.module / perModule;  // report units a vector unit
    const double left = box.left + (box.width - s->vector->width * k) / 2;

    QList<ReportObject> out;
    double barBottom = box.height;
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next) {
        ReportObject bar;
        bar.kind = ObjectKind::Bar;
        bar.left = left + r->x * k;
        bar.top = box.top + r->y * k;
        bar.width = r->width * k;
        bar.height = r->height * k;
        barBottom = std::min(barBottom, (r->y + r->height) * k);
        out.append(bar);
    }
    if (!box.digits)
        return out;
    // The digits stand where the standard puts them: the first in the left
    // quiet zone, six under each half, between the guard bars.
    struct Group {
        int from, count;
        double start, end;  // modules from the symbol's left edge, quiet zone included
        HAlign align;
    };
    constexpr Group kGroups[] = {
        {0, 1, 0, 10, HAlign::Right}, {1, 6, 14, 56, HAlign::Centre}, {7, 6, 61, 103, HAlign::Centre}};
    double size = 10 * box.module * 0.75;  // points: digits about ten modules high
    QList<ReportObject> labels;
    for (const Group &g : kGroups) {
        const double top = box.top + barBottom;
        ReportObject text = textBox(left + g.start * box.module, top, (g.end - g.start) * box.module,
                                    box.top + box.height - top, code.mid(g.from, g.count), size, g.align);
        text.wordWrap = false;
        fitText(text, kOneLineFloor);
        size = std::min(size, text.fontSize);
        labels.append(text);
    }
    for (ReportObject &d : labels) {  // one size for all thirteen
        d.fontSize = size;
        out.append(d);
    }
    return out;
}

}  // namespace documents
