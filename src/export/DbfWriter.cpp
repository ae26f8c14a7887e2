/*
 * Writes a Table to a dBase file through shapelib's low-level create call. The I/O hooks wrap the
 * default file functions and keep the first failure in a thread-local string. write validates
 * every column, creates the file at TargetFile's temporary path, adds the fields and writes each
 * cell as field text. It then closes the handle so the header goes out. Only when no hook reported
 * an error and the file's size matches the size computed from the columns and rows is the target
 * committed.
 */
#include "DbfWriter.h"

#include "TargetFile.h"
#include "core/AppError.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <shapefil.h>

namespace exporting {

namespace {

// shapelib's I/O hooks carry no context: the write in progress keeps the
// first failure here, so a full disk is not lost in a function returning void.
thread_local QString t_ioError;

// Built once on first use; each hook below delegates to these functions, so only error reporting
// differs from shapelib's defaults.
const SAHooks &defaultHooks()
{
    static const SAHooks hooks = [] {
        SAHooks h;
        SASetupDefaultHooks(&h);
        return h;
    }();
    return hooks;
}

// Keeps only the first reason of a write. A later failure, often a consequence of the first, does
// not replace it.
void noteFailure(const QString &reason)
{
    if (t_ioError.isEmpty())
        t_ioError = reason;
}

QString lastSystemError()
{
    return systemReason(errno);
}

SAFile hookOpen(const char *name, const char *access)
{
    SAFile f = defaultHooks().FOpen(name, access);
    if (!f)
        noteFailure(lastSystemError());
    return f;
}

// A short write, with fewer items than asked, counts as a failure; errno then gives the system
// reason, such as a full disk.
SAOffset hookWrite(void *p, SAOffset size, SAOffset count, SAFile f)
{
    const SAOffset written = defaultHooks().FWrite(p, size, count, f);
    if (written != count)
        noteFailure(lastSystemError());
    return written;
}

int hookFlush(SAFile f)
{
    const int rc = defaultHooks().FFlush(f);
    if (rc != 0)
        noteFailure(lastSystemError());
    return rc;
}

int hookClose(SAFile f)
{
    const int rc = defaultHooks().FClose(f);
    if (rc != 0)
        noteFailure(lastSystemError());
    return rc;
}

// shapelib removes a stale ".cpg" beside the file it creates; we write only
// the file we were asked for and delete nothing.
int hookRemove(const char *)
{
    // Reports success so shapelib goes on as if the file had been removed, while nothing is
    // touched.
    return 0;
}

void hookError(const char *message)
{
    // shapelib says which record; a full disk says more to the user.
    const int error = errno;
    // Because noteFailure keeps the first reason, on ENOSPC, EDQUOT or EFBIG the system reason
    // wins and shapelib's message is dropped; otherwise the message itself is kept.
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        noteFailure(systemReason(error));
    noteFailure(QString::fromLocal8Bit(message));
}

SAHooks writingHooks()
{
    // Starts from the defaults so the entries not replaced here keep their standard behaviour.
    SAHooks h = defaultHooks();
    h.FOpen = hookOpen;
    h.FWrite = hookWrite;
    h.FFlush = hookFlush;
    h.FClose = hookClose;
    h.Remove = hookRemove;
    h.Error = hookError;
    return h;
}

struct DbfCloser {
    // Closing writes pending data; the handle is closed on every way out of write, including a
    // throw.
    void operator()(DBFInfo *h) const { DBFClose(h); }
};
using DbfHandle = std::unique_ptr<DBFInfo, DbfCloser>;

// Any other encoding throws, so a DbfWriter can exist only for these two code pages.
const char *languageDriver(Encoding codePage)
{
    switch (codePage) {
    case Encoding::Cp866:
        return "LDID/38";
    case Encoding::Windows1251:
        return "LDID/201";
    default:
        throw AppError(QStringLiteral("DBF: неподдерживаемая кодовая страница"));
    }
}

char fieldType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text:
        return 'C';
    case ColumnKind::Number:
        return 'N';
    case ColumnKind::Date:
        return 'D';
    case ColumnKind::Logical:
        return 'L';
    }
    return 'C';
}

// Date and Logical ignore Column::width: a dBase date is 8 characters (yyyyMMdd) and a logical 1.
int fieldWidth(const Column &c)
{
    switch (c.kind) {
    case ColumnKind::Date:
        return 8;
    case ColumnKind::Logical:
        return 1;
    default:
        return c.width;
    }
}

void checkColumn(const Column &c)
{
    // Accepts a name of 1 to 10 characters from '!' to '~'; spaces, control and non-ASCII
    // characters are refused, since the name is later written as Latin-1.
    const bool asciiName =
        !c.name.isEmpty() && c.name.size() <= 10
        && std::all_of(c.name.begin(), c.name.end(), [](QChar ch) { return ch.unicode() > 32 && ch.unicode() < 127; });
    const int w = fieldWidth(c);
    // A number needs room for the point and a digit before it: width 6 allows up to 4 decimals,
    // while width 3 with 2 decimals fails (2 > 1). Date and Logical widths are fixed, so they
    // always pass.
    const bool widthOk = c.kind == ColumnKind::Text ? w >= 1 && w <= 254
                         : c.kind == ColumnKind::Number
                             ? w >= 1 && w <= 20 && c.decimals >= 0 && (c.decimals == 0 || c.decimals <= w - 2)
                             : true;
    if (!asciiName || !widthOk)
        throw AppError(QStringLiteral("DBF: поле \"%1\" шириной %2 записать нельзя").arg(c.name).arg(c.width));
}

// The field's text of a value, or nothing for an empty cell; throws when a
// number does not fit.
QByteArray fieldText(const Column &c, const QVariant &v, Encoding codePage)
{
    if (v.isNull())
        return {};
    switch (c.kind) {
    case ColumnKind::Text:
        // The cut is made after encoding, on bytes; in these single-byte code pages a byte is a
        // character.
        return text::encode(v.toString(), codePage).left(c.width);
    case ColumnKind::Number: {
        // Rounded to the column's decimals: 12.5 with 2 decimals gives "12.50", which width 8 pads
        // on the left to "   12.50".
        const QByteArray s = QByteArray::number(v.toDouble(), 'f', c.decimals);
        if (s.size() > c.width)
            throw AppError(QStringLiteral("DBF: число %1 не помещается в поле \"%2\" шириной %3")
                               .arg(QString::fromLatin1(s), c.name)
                               .arg(c.width));
        return s.rightJustified(c.width, ' ');
    }
    case ColumnKind::Date:
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
    case ColumnKind::Logical:
        return v.toBool() ? "T" : "F";
    }
    return {};
}

}  // namespace

DbfWriter::DbfWriter(Encoding codePage) : m_codePage(codePage)
{
    languageDriver(codePage);  // refuses a code page without a mark
}

void DbfWriter::write(const Table &table, const QString &path) const
{
    // Every column is checked before any file is created, so a bad column leaves nothing on disk.
    for (const Column &c : table.columns)
        checkColumn(c);

    TargetFile target(path, QStringLiteral(".dbf"));  // shapelib puts its own extension on the name
    const QByteArray tempName = QFile::encodeName(target.temporaryPath());
    t_ioError.clear();
    SAHooks hooks = writingHooks();
    // t_ioError was cleared just before, so a null handle reports the open hook's reason when
    // there is one.
    DbfHandle dbf(DBFCreateLL(tempName.constData(), languageDriver(m_codePage), &hooks));
    if (!dbf)
        throw AppError(writeError(path, t_ioError.isEmpty() ? QStringLiteral("ошибка создания DBF") : t_ioError));

    const QDate modified = m_lastModified.isValid() ? m_lastModified : QDate::currentDate();
    // The year goes in as years since 1900: 2024 becomes 124.
    DBFSetLastModifiedDate(dbf.get(), modified.year() - 1900, modified.month(), modified.day());
    // Starts at 1 for each record's deletion-flag byte; the loop adds each field's width.
    int recordLength = 1;
    for (const Column &c : table.columns) {
        const QByteArray name = c.name.toLatin1();
        if (DBFAddNativeFieldType(dbf.get(), name.constData(), fieldType(c.kind), fieldWidth(c),
                                  c.kind == ColumnKind::Number ? c.decimals : 0)
            < 0)
            throw AppError(writeError(path, QStringLiteral("поле \"%1\" не создано").arg(c.name)));
        recordLength += fieldWidth(c);
    }

    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const Row &row = table.rows[r];
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            const Column &c = table.columns[i];
            // A row shorter than the column list gets empty cells for the remaining columns.
            const QByteArray value = fieldText(c, i < row.size() ? row[i] : QVariant(), m_codePage);
            // An empty logical is written as a null attribute; every other value, empty or not,
            // goes in as bytes already sized by fieldText.
            const int rc =
                c.kind == ColumnKind::Logical && value.isEmpty()
                    ? DBFWriteNULLAttribute(dbf.get(), int(r), int(i))
                    : DBFWriteAttributeDirectly(dbf.get(), int(r), int(i), const_cast<char *>(value.constData()));
            // The hook error is checked as well as the return code, since a failed write inside
            // shapelib need not show in rc.
            if (!rc || !t_ioError.isEmpty())
                throw AppError(writeError(path, t_ioError.isEmpty() ? QStringLiteral("ошибка записи") : t_ioError));
        }
    }
    dbf.reset();  // writes the header and the last record
    // Header (32 bytes, 32 a field, terminator), the records, the end-of-file mark.
    const qint64 expected = 33 + 32 * qint64(table.columns.size()) + qint64(recordLength) * table.rows.size() + 1;
    // The size is compared only when no error was noted, so a reason from the hooks is not
    // replaced.
    if (t_ioError.isEmpty() && QFileInfo(target.temporaryPath()).size() != expected)
        t_ioError = QStringLiteral("файл записан не полностью");
    if (!t_ioError.isEmpty())
        throw AppError(writeError(path, t_ioError));
    // Commit is the last step, so any throw above leaves the target uncommitted.
    target.commit();
}

}  // namespace exporting
