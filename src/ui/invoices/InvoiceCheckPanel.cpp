/*
 * Shows what the check of one invoice found, as a tree with one bold branch per kind of finding
 * and that kind's lines under it. showInvoice runs pricing::CheckInvoice with the settings saved
 * in the database and today's date, keeps the result in m_checks and then calls fill, which
 * rebuilds the title and tree from it. Double-click and print work only from m_checks, so both
 * reflect the last showInvoice. "Печать" stays disabled until a check of a named invoice has been
 * shown.
 */
#include "ui/invoices/InvoiceCheckPanel.h"

#include "ui/common/DocumentPreview.h"
#include "core/Clock.h"
#include "documents/InvoiceCheckReport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Only leaf items get this role, holding the line number, so a double click on a branch caption
// gives an invalid QVariant and emits nothing.
constexpr int kLineRole = Qt::UserRole + 1;

QColor kindColour(pricing::CheckKind kind)
{
    // Red for kinds that hold the invoice, amber for the rest; used only on the branch captions.
    return pricing::HoldsInvoice(kind) ? QColor(200, 0, 0) : QColor(150, 90, 0);
}

}  // namespace

InvoiceCheckPanel::InvoiceCheckPanel(Database &db, Settings &settings, const Clock &clock, Interaction &ui,
                                     QWidget *parent)
    : QWidget(parent), m_db(db), m_settings(settings), m_clock(clock), m_ui(ui),
      m_title(new QLabel(QStringLiteral("Проверка накладной"), this)), m_tree(new QTreeWidget(this)),
      m_print(new QPushButton(QStringLiteral("Печать"), this))
{
    setObjectName(QStringLiteral("InvoiceCheckPanel"));
    m_tree->setObjectName(QStringLiteral("InvoiceCheckTree"));
    m_print->setObjectName(QStringLiteral("InvoiceCheckPrintButton"));
    m_tree->setColumnCount(4);
    m_tree->setHeaderLabels(
        {QStringLiteral("Строка"), QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Замечание")});
    m_tree->header()->setStretchLastSection(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);

    auto *head = new QHBoxLayout;
    head->addWidget(m_title, 1);
    head->addWidget(m_print);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addWidget(m_tree, 1);

    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QVariant line = item->data(0, kLineRole);
        if (line.isValid())
            Q_EMIT lineActivated(line.toInt());
    });
    connect(m_print, &QPushButton::clicked, this, &InvoiceCheckPanel::print);
    // Before the first showInvoice, m_checks holds no invoice and there is nothing to print; fill
    // enables the button.
    m_print->setEnabled(false);
}

void InvoiceCheckPanel::showInvoice(const QString &doc)
{
    // The check is recomputed on each call, so a call after the invoice changed shows fresh
    // findings.
    m_checks = pricing::CheckInvoice(m_db, pricing::SavedCheckSettings(m_db, m_settings), doc, m_clock.today());
    fill();
}

void InvoiceCheckPanel::fill()
{
    // Clearing first keeps repeated calls from stacking old branches under new ones.
    m_tree->clear();
    const int total = int(m_checks.flags.size());
    m_title->setText(total == 0 ? QStringLiteral("Проверка накладной %1: замечаний нет").arg(m_checks.doc)
                                : QStringLiteral("Проверка накладной %1: замечаний %2").arg(m_checks.doc).arg(total));
    // Branches follow the order of kCheckKinds, not the order of the flags, and a kind with no
    // flags gets no branch; three flags of one kind give the caption "Kind (3)".
    for (const pricing::CheckKind kind : pricing::kCheckKinds) {
        const int n = m_checks.count(kind);
        if (n == 0)
            continue;
        auto *branch =
            new QTreeWidgetItem(m_tree, {QStringLiteral("%1 (%2)").arg(pricing::CheckKindCaption(kind)).arg(n)});
        branch->setForeground(0, kindColour(kind));
        QFont bold = branch->font(0);
        bold.setBold(true);
        branch->setFont(0, bold);
        branch->setFirstColumnSpanned(true);
        // Each kind scans every flag, so within a branch the lines keep the order they have in
        // m_checks.flags.
        for (const pricing::LineFlag &f : m_checks.flags) {
            if (f.kind != kind)
                continue;
            auto *item = new QTreeWidgetItem(branch, {QString::number(f.line), f.code, f.name, f.text});
            item->setData(0, kLineRole, f.line);
            item->setToolTip(3, f.text);
        }
        branch->setExpanded(true);
    }
    m_tree->resizeColumnToContents(0);
    m_tree->resizeColumnToContents(1);
    // Enabled whenever an invoice was checked, even with no findings, so a report saying there
    // were none can still be printed.
    m_print->setEnabled(!m_checks.doc.isEmpty());
}

void InvoiceCheckPanel::print()
{
    // The report is dated with today's date at print time, not with the date the check ran.
    ShowDocumentPreview(documents::buildInvoiceCheckReport(m_checks, m_clock.today()), m_settings, m_ui, this,
                        QStringLiteral("InvoiceCheckPreview"));
}
