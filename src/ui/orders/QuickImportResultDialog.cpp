/*
 * Shows the outcome of a quick import. A bold headline sits above two titled boxes with their
 * counts: one lists the lines added to the order, the other the lines not found in the price list.
 * The dialog keeps the result by value, and both print and save build their text from that same
 * copy. Printing goes through a print preview of the plain-text report. Saving asks for a file
 * name through Interaction and reports either the saved path or the AppError message there.
 */
#include "ui/orders/QuickImportResultDialog.h"

#include "core/AppError.h"
#include "core/FileNames.h"
#include "core/Interaction.h"
#include "ui/common/ColumnWidths.h"
#include "ui/common/GridFont.h"
#include "ui/common/ScreenFit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// `wide` is the column that takes the room left (the name, or the code when
// there is no name).
QTableWidget *lineList(const QStringList &captions, const QList<QStringList> &rows, int wide, const char *name,
                       QWidget *parent)
{
    // Builds a read-only table that selects whole rows, with one item per caption for each row. A
    // row shorter than the captions gets empty cells, because QStringList::value returns an empty
    // string past the end.
    auto *t = new QTableWidget(int(rows.size()), int(captions.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(captions);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setWordWrap(false);
    t->setFont(gridFont(t->font()));
    t->verticalHeader()->hide();
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < captions.size(); ++c)
            t->setItem(r, c, new QTableWidgetItem(rows[r].value(c)));
    // Every column is first sized to its content, and then only `wide` stretches to take the
    // remaining width.
    t->resizeColumnsToContents();
    t->horizontalHeader()->setSectionResizeMode(wide, QHeaderView::Stretch);
    // Captions whole and long names cut in the middle, as in the window's
    // grids; the report lives for one import, its widths with it.
    new ColumnWidths(t, nullptr, ColumnWidths::KeyOf());  // owned by the list
    return t;
}

QGroupBox *titled(const QString &title, QWidget *list, QWidget *parent)
{
    // The box owns a vertical layout with 4-pixel margins. Adding the list to it reparents the
    // list into the box.
    auto *box = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(list);
    return box;
}

}  // namespace

// m_headline is declared after m_result, so it is initialised after it, and quickImportHeadline
// reads the moved-in result rather than the moved-from argument.
QuickImportResultDialog::QuickImportResultDialog(orders::QuickImportResult result, Interaction &ui, QWidget *parent)
    : QDialog(parent), m_result(std::move(result)), m_ui(ui),
      m_headline(new QLabel(orders::quickImportHeadline(m_result), this))
{
    setObjectName(QStringLiteral("QuickImportResultDialog"));
    setWindowTitle(QStringLiteral("Импорт заявки"));
    resize(760, 520);
    // Called after resize, so it works on the 760 by 520 size just set.
    KeepWithinScreen(this);
    m_headline->setObjectName(QStringLiteral("Headline"));
    QFont bold = m_headline->font();
    bold.setBold(true);
    m_headline->setFont(bold);
    m_headline->setWordWrap(true);

    // Added lines carry number, code, name and quantity. Missing lines carry only the number, the
    // key from the file and the quantity.
    QList<QStringList> added;
    for (const orders::QuickImportLine &l : m_result.added)
        added.append({QString::number(l.number), l.code, l.name, l.quantity});
    QList<QStringList> missing;
    for (const orders::QuickImportLine &l : m_result.missing)
        missing.append({QString::number(l.number), l.key, l.quantity});
    // Column 2, the name, stretches in the added list. Column 1, the file's code, stretches in the
    // missing list.
    m_added = lineList(
        {QStringLiteral("Строка"), QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Количество")},
        added, 2, "AddedList", this);
    m_missing = lineList({QStringLiteral("Строка"), QStringLiteral("Код в файле"), QStringLiteral("Количество")},
                         missing, 1, "MissingList", this);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *print = buttons->addButton(QStringLiteral("Печать"), QDialogButtonBox::ActionRole);
    QPushButton *save = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("PrintButton"));
    save->setObjectName(QStringLiteral("SaveButton"));
    close->setObjectName(QStringLiteral("CloseButton"));
    // Close is the default button, so Enter closes the dialog. Close is also the only AcceptRole
    // button, and accepted is tied to accept.
    close->setDefault(true);
    connect(print, &QPushButton::clicked, this, &QuickImportResultDialog::print);
    connect(save, &QPushButton::clicked, this, &QuickImportResultDialog::save);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *l = new QVBoxLayout(this);
    l->addWidget(m_headline);
    // Stretch factors 3 and 2 give the added list three fifths of the spare height and the missing
    // list two fifths.
    l->addWidget(titled(QStringLiteral("Добавлено в заказ: %1").arg(m_result.added.size()), m_added, this), 3);
    l->addWidget(titled(QStringLiteral("Не найдено в прайс-листе: %1").arg(m_result.missing.size()), m_missing, this),
                 2);
    l->addWidget(buttons);
}

void QuickImportResultDialog::print()
{
    // The printer, preview and document all live on the stack. The paint lambda captures doc by
    // reference, which holds because exec returns before doc goes out of scope.
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("QuickImportReportPreview"));
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    // The report lines are joined with newlines into one plain text, set in 10-point Arial.
    doc.setPlainText(orders::quickImportReport(m_result).join(QLatin1Char('\n')));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&doc](QPrinter *p) { doc.print(p); });
    preview.exec();
}

void QuickImportResultDialog::save()
{
    const QString chosen = m_ui.chooseSaveFile(QStringLiteral("Сохранить"), QStringLiteral("Текстовый файл (*.txt)"),
                                               QStringLiteral("Импорт заявки.txt"));
    // An empty choice means nothing was chosen, and no file is written.
    if (chosen.isEmpty())
        return;
    // The chosen name goes through withExtension with ".txt" before saving. The status line shows
    // that same path with native separators.
    const QString path = withExtension(chosen, QStringLiteral(".txt"));
    try {
        orders::saveQuickImportReport(m_result, path);
        m_ui.setFinalStatus(QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(path));
    } catch (const AppError &e) {
        m_ui.showError(e.message());
    }
}
