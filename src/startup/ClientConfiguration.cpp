/*
 * Turns the distributor's client configuration file into values for the single config row, and
 * builds the window title from that row. ImportClientConfiguration adds the margin column first,
 * then decodes the file and splits it into lines. The existing row decides whether the regional
 * caps are taken, ClientConfigurationValues maps the first line's semicolon fields to columns, and
 * the file is deleted only after the row was set. A throw before that point leaves the file for
 * another session.
 */
#include "ClientConfiguration.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/TextCodec.h"
#include "core/Version.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "db/SplitFields.h"

#include <QFile>

namespace {

// Fields 0 to 10 are always read; a line of 18 or more fields also carries the margin.
constexpr qsizetype kMinimumFields = 11;
constexpr qsizetype kFullFields = 18;

// Fields are counted from one in the message, so index 3 is reported as field 4.
QString numberError(const QString &text, qsizetype index)
{
    return QStringLiteral("Ошибка в файле настроек клиента: \"%1\" не является числом (поле %2)")
        .arg(text)
        .arg(index + 1);
}

// An empty field leaves the column empty; anything else must be a number.
QVariant number(const QStringList &fields, qsizetype index)
{
    const QString &text = fields[index];
    if (text.trimmed().isEmpty())
        return QVariant();
    const auto v = num::parse(text);
    if (!v)
        throw AppError(numberError(text, index));
    return *v;
}

// Like number(), but for integers; it is used for the branch code.
QVariant whole(const QStringList &fields, qsizetype index)
{
    const QString &text = fields[index];
    if (text.trimmed().isEmpty())
        return QVariant();
    const auto v = num::parseInt(text);
    if (!v)
        throw AppError(numberError(text, index));
    return *v;
}

// Has no shortcut for an empty field: the text goes straight to num::parse, and any failure
// throws.
double requiredNumber(const QStringList &fields, qsizetype index)
{
    const auto v = num::parse(fields[index]);
    if (!v)
        throw AppError(numberError(fields[index], index));
    return *v;
}

// Null reads as false; otherwise only a trimmed "1" or "true" in any letter case counts as true.
bool isTrue(const QVariant &v)
{
    if (v.isNull())
        return false;
    const QString t = v.toString().trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString ClientConfigurationPath(const QString &dataDir)
{
    return dataDir + QStringLiteral("/config.inf");
}

QVariantMap ClientConfigurationValues(const QStringList &f, bool autojv, bool rowExists)
{
    if (f.size() < kMinimumFields)
        throw AppError(QStringLiteral("Ошибка в файле настроек клиента: полей %1, а нужно не меньше %2")
                           .arg(f.size())
                           .arg(kMinimumFields));
    QVariantMap v;
    v[columnName(conf::RegistrationCode)] = f[0];
    v[columnName(conf::PriceNumber)] = f[1];
    v[columnName(conf::Region)] = f[2];
    const ConfigColumn *caps[] = {&conf::CapUpTo50, &conf::Cap50To500, &conf::CapOver500};
    // The caps come from fields 3 to 5 only with autojv. Without it, a new row gets 0, and an
    // existing row keeps its caps because the keys are left out of the map.
    for (int i = 0; i < 3; ++i) {
        if (autojv)
            v[columnName(*caps[i])] = number(f, 3 + i);
        else if (!rowExists)
            v[columnName(*caps[i])] = 0;
    }
    v[columnName(conf::Name)] = f[6];
    v[columnName(conf::BranchCode)] = whole(f, 7);
    v[columnName(conf::BranchName)] = f[8];
    v[columnName(conf::Discount)] = number(f, 9);
    v[columnName(conf::PharmacyName)] = f[10];
    v[columnName(conf::Version)] = QString::fromLatin1(ProgramVersion);
    // -1: the distributor sent no pharmacy margin. A new row takes the text
    // form of field 17, an existing one field 16.
    double margin = -1;
    // Example: with 18 fields, an existing row reads index 16 and a new row index 17; with 11 to
    // 17 fields the margin stays -1.
    if (f.size() >= kFullFields)
        margin = requiredNumber(f, rowExists ? 16 : 17);
    v[columnName(conf::PharmacyMargin)] = margin;
    return v;
}

bool ImportClientConfiguration(Database &db, const QString &dataDir)
{
    const QString path = ClientConfigurationPath(dataDir);
    QFile file(path);
    if (!file.exists())
        return false;
    // The column is added before the file is opened, so it exists even when the read then fails.
    ConfigRow(db).addPharmacyMargin();
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось прочитать файл настроек клиента: %1").arg(file.errorString()));
    const QStringList lines = text::splitLines(text::decode(file.readAll()));
    file.close();
    if (!lines.isEmpty()) {
        ConfigRow row(db);
        const bool exists = row.exists();
        // A row that does not exist yet never takes its caps from the file.
        const bool autojv = exists && isTrue(row.value(conf::AutoJv));
        row.set(ClientConfigurationValues(SplitFields(lines.first(), QStringLiteral(";")), autojv, exists));
    }
    if (!QFile::remove(path))
        throw AppError(QStringLiteral("Не удалось удалить файл %1").arg(path));
    return true;
}

std::optional<QString> ClientWindowTitle(Database &db)
{
    ConfigRow row(db);
    const QString head = QStringLiteral("Вельдана-Клиент: ") + QString::fromLatin1(ProgramVersion)
                         + QStringLiteral(" Клиент: ") + row.text(conf::Name);
    const QString region = QStringLiteral(" Регион: ") + row.text(conf::Region);
    const QString branch = row.text(conf::BranchCode).trimmed();
    // A branch code that is null, blank or "0" means no branch, and the title then leaves the
    // branch part out.
    if (!row.isNull(conf::BranchCode) && !branch.isEmpty() && branch != QLatin1String("0"))
        return head + QStringLiteral(" Филиал: ") + row.text(conf::BranchName) + region;
    // Without a branch, a non-blank registration code still gives a title; otherwise no title is
    // returned.
    if (!row.text(conf::RegistrationCode).trimmed().isEmpty())
        return head + region;
    return std::nullopt;
}
