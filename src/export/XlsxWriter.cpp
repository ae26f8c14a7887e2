/*
 * Writes a table as an .xlsx workbook through libxlsxwriter, into the temporary file of a
 * TargetFile that is committed only after the workbook has been closed without error. The local
 * Workbook guard closes the book if anything throws on the way. check() turns every library error
 * into an AppError with the usual wording. Row 0 holds the bold column names, and the following
 * rows hold values chosen by their stored variant type.
 */
#include "XlsxWriter.h"

#include "TargetFile.h"
#include "core/AppError.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

#include <algorithm>

namespace exporting
{
namespace
{

// Closes the workbook (writing nothing useful) when a write fails half-way.
struct Workbook {
    lxw_workbook *book = nullptr;
    ~Workbook()
    {
        if (book)
            workbook_close(book);
    }
    // Clearing the pointer keeps the destructor from closing the book a second time.
    lxw_error close()
    {
        const lxw_error e = workbook_close(book);
        book = nullptr;
        return e;
    }
};

void check(lxw_error e, const QString &path)
{
    if (e != LXW_NO_ERROR)
        throw AppError(writeError(path, QString::fromUtf8(lxw_strerror(e))));
}

} // namespace

void XlsxWriter::write(const Table &table, const QString &path) const
{
    if (table.rows.size() > MaxRows)
        throw AppError(writeError(
            path, QStringLiteral("строк %1, а лист вмещает не больше %2").arg(table.rows.size()).arg(MaxRows)));
    // The target is created first because the library writes the file at its temporary path.
    // Because wb is declared later, it is destroyed earlier: the book is closed before the
    // temporary file is removed on failure.
    TargetFile target(path);
    const QByteArray file = QFile::encodeName(target.temporaryPath());
    // Rows go to disk as they are written, so a long price list takes no
    // more memory than a short one; the work files stay beside the target.
    QByteArray tmpdir = QFile::encodeName(QFileInfo(target.temporaryPath()).absolutePath());
    lxw_workbook_options options{};
    // In constant-memory mode, rows must be written in increasing order; the header row and then
    // the data rows below follow that order.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    Workbook wb{workbook_new_opt(file.constData(), &options)};
    if (!wb.book)
        throw AppError(writeError(path, QStringLiteral("не удалось создать книгу")));
    lxw_worksheet *sheet = workbook_add_worksheet(wb.book, m_sheetName.toUtf8().constData());
    if (!sheet)
        throw AppError(writeError(path, QStringLiteral("не удалось создать лист")));
    check(worksheet_set_footer(sheet, m_footer.toUtf8().constData()), path);

    lxw_format *bold = workbook_add_format(wb.book);
    format_set_bold(bold);
    lxw_format *text = workbook_add_format(wb.book);
    format_set_num_format(text, "@"); // typed over, a code stays text
    lxw_format *date = workbook_add_format(wb.book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *money = workbook_add_format(wb.book);
    format_set_num_format(money, "0.00");

    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        const Column &col = table.columns[c];
        // For example, a width of 3 gives clamp(4, 8, 60) = 8 characters; date columns always get
        // 11.
        const double width = col.kind == ColumnKind::Date ? 11 : std::clamp(col.width + 1, 8, 60);
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr), path);
        check(worksheet_write_string(sheet, 0, lxw_col_t(c), col.name.toUtf8().constData(), bold), path);
    }
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const Row &row = table.rows[r];
        const lxw_row_t at = lxw_row_t(r + 1);
        for (qsizetype c = 0; c < row.size() && c < table.columns.size(); ++c) {
            const QVariant &v = row[c];
            const lxw_col_t col = lxw_col_t(c);
            // The cell's stored variant type decides how it is written, not the column kind; a
            // null variant leaves the cell empty.
            switch (v.typeId()) {
            case QMetaType::UnknownType:
                break;
            case QMetaType::Double:
            case QMetaType::Int:
            case QMetaType::LongLong:
                // Any column with decimals greater than 0 gets the "0.00" format.
                check(worksheet_write_number(sheet, at, col, v.toDouble(),
                                             table.columns[c].decimals > 0 ? money : nullptr),
                      path);
                break;
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                // A spreadsheet counts days from 1900 on; an earlier date (a
                // garbled year in a supplier's file) would turn into 0 there,
                // so it keeps its text.
                if (d.isValid() && d.year() < 1900) {
                    const QString s = d.toString(QStringLiteral("dd.MM.yyyy"));
                    check(worksheet_write_string(sheet, at, col, s.toUtf8().constData(), text), path);
                    break;
                }
                if (!d.isValid())
                    break;
                // The date is written with a time of midnight.
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                check(worksheet_write_datetime(sheet, at, col, &dt, date), path);
                break;
            }
            case QMetaType::Bool:
                check(worksheet_write_boolean(sheet, at, col, v.toBool(), nullptr), path);
                break;
            // Every other type is written by its string form, so an empty string produces no cell.
            default: {
                const QString s = v.toString();
                if (!s.isEmpty())
                    check(worksheet_write_string(sheet, at, col, s.toUtf8().constData(), text), path);
            }
            }
        }
    }
    // The book is closed and checked before commit(), so a failed close never replaces the target.
    check(wb.close(), path);
    target.commit();
}

} // namespace exporting
