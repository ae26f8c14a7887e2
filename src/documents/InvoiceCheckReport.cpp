/*
 * Lays out an invoice check's findings as text boxes and thin rules on A4 portrait pages, grouped
 * by kind in the order of pricing::kCheckKinds. A local Writer keeps a running vertical position:
 * each block first asks take for its height, and take starts a new page when the block would pass
 * kBottom. A block is therefore never split across pages. Because take may add a page, page() must
 * be called after take for the objects to land on the right sheet.
 */
#include "InvoiceCheckReport.h"

#include "ObjectTable.h"

namespace documents {
namespace {

constexpr double kLeft = 40;
constexpr double kWidth = kA4Short - 2 * kLeft;
constexpr double kRow = 34;  // two lines of 8 points: name, then the finding
// Blocks stop 60 units above the sheet's long edge; the first page and every new one start at 40.
constexpr double kBottom = kA4Long - 60;

class Writer {
public:
    explicit Writer(Document &d) : d(d) { d.addPage(false); }
    // Room for `height` on this page, or a new one.
    double take(double height)
    {
        if (top + height > kBottom) {
            d.addPage(false);
            top = 40;
        }
        const double at = top;
        top += height;
        return at;
    }
    ReportPage &page() { return d.pages.last(); }

    Document &d;
    double top = 40;
};

}  // namespace

Document buildInvoiceCheckReport(const pricing::InvoiceChecks &checks, const QDate &today)
{
    Document d;
    d.title = QStringLiteral("Проверка накладной ") + checks.doc;
    Writer w(d);
    w.page().objects.append(textBox(kLeft, w.take(40), kWidth, 30, d.title, 14, HAlign::Centre, VAlign::Centre, true));
    w.page().objects.append(textBox(kLeft, w.take(24), kWidth, 18,
                                    QStringLiteral("на ") + today.toString(QStringLiteral("dd.MM.yyyy")), 9,
                                    HAlign::Centre));
    // Without findings the report is the title, the date and this one line, on a single page.
    if (checks.flags.empty()) {
        w.page().objects.append(textBox(kLeft, w.take(24), kWidth, 18, QStringLiteral("Замечаний нет"), 10));
        return d;
    }
    for (const pricing::CheckKind kind : pricing::kCheckKinds) {
        // Kinds with no findings get no caption, so no empty section appears.
        const int n = checks.count(kind);
        if (n == 0)
            continue;
        // The caption takes 30 units but is drawn 8 lower, leaving a gap below the previous
        // group's last rule.
        const double at = w.take(30);
        w.page().objects.append(textBox(kLeft, at + 8, kWidth, 20,
                                        QStringLiteral("%1: %2").arg(pricing::CheckKindCaption(kind)).arg(n), 11,
                                        HAlign::Left, VAlign::Top, true));
        // Each kind scans every flag, so within a kind the lines keep the order of checks.flags.
        for (const pricing::LineFlag &f : checks.flags) {
            if (f.kind != kind)
                continue;
            const double top = w.take(kRow);
            // Fetched after take, which may have just added the page this row belongs on.
            ReportPage &page = w.page();
            page.objects.append(textBox(kLeft, top, 40, 16, QString::number(f.line), 8, HAlign::Right));
            page.objects.append(textBox(kLeft + 50, top, 90, 16, f.code, 8));
            page.objects.append(textBox(kLeft + 145, top, kWidth - 145, 16, f.name, 8));
            page.objects.append(textBox(kLeft + 145, top + 16, kWidth - 145, 16, f.text, 8));
            ReportObject rule;
            rule.kind = ObjectKind::HorizontalLine;
            rule.left = kLeft;
            // One unit above the row's bottom, under the finding's line.
            rule.top = top + kRow - 1;
            rule.width = kWidth;
            rule.outlineWidth = 0.5;
            page.objects.append(rule);
        }
    }
    return d;
}

}  // namespace documents
