#include "RejectionImport.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "db/SplitFields.h"

#include <QFile>
#include <QFileInfo>

namespace rejections {
namespace {

const QString kProducer = QStringLiteral("ООО Вельдана");

// The file carries DD.MM.YYYY; the table keeps dates as ISO text.
QString isoDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d.toString(Qt::ISODate);
    }
    return {};
}

}  // namespace

void CreateRejectionTable(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Rejection (doc CHAR(20),code CHAR(20),data DATE,name CHAR(250),\n"
                           " manufacturer CHAR(250),serial CHAR(50),price FLOAT,quantity_reject INTEGER,quantity "
                           "INTEGER,producer CHAR(100),summ_reject FLOAT,summ FLOAT);"));
}

int ImportRejectionFile(Database &db, const QString &path, Interaction &ui)
{
    CreateRejectionTable(db);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл отказов %1: %2").arg(path, f.errorString()));
    const QStringList lines = text::splitLines(text::decode(f.readAll()));
    f.close();
    const QString file = QFileInfo(path).fileName();
    auto bad = [&](qsizetype index, const QString &what) {
        return AppError(QStringLiteral("Файл отказов %1, строка %2: %3. Файл не загружен.")
                            .arg(file)
                            .arg(index + 1)
                            .arg(what));
    };

    ui.setProgress(int(std::max<qsizetype>(lines.size() - 1, 0)), 0);
    int stored = 0;
    // The first statement of the transaction is the INSERT: it takes the
    // write lock at once, waiting for the poller's connection if need be.
    Database::Transaction tx(db);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ui.setProgress(int(lines.size() - 1), int(i));
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList fields = SplitFields(lines[i], QStringLiteral("\t"));
        if (fields.size() < 9)
            throw bad(i, QStringLiteral("ожидалось 9 полей, найдено %1").arg(fields.size()));
        const auto price = num::parse(fields[6]);
        const auto rejected = num::parse(fields[7]);
        const auto ordered = num::parse(fields[8]);
        if (!price)
            throw bad(i, QStringLiteral("цена «%1» не число").arg(fields[6]));
        if (!rejected || !ordered)
            throw bad(i, QStringLiteral("количество «%1» не число").arg(!rejected ? fields[7] : fields[8]));
        const QString date = isoDate(fields[2]);
        if (date.isEmpty())
            throw bad(i, QStringLiteral("дата «%1» не распознана").arg(fields[2]));
        QString manufacturer = fields[4];
        manufacturer.remove(QLatin1Char('\''));
        db.exec(QStringLiteral("INSERT INTO Rejection (doc, code, data, name, manufacturer, serial,\n"
                               " price,quantity_reject, quantity, producer,summ_reject,summ) \n"
                               "VALUES (:doc, :code, :data, :name, :manufacturer, :serial,\n"
                               " :price, :quantity_reject, :quantity, :producer, :summ_reject, :summ)"),
                {{QStringLiteral("doc"), fields[0]},
                 {QStringLiteral("code"), fields[1]},
                 {QStringLiteral("data"), date},
                 {QStringLiteral("name"), fields[3]},
                 {QStringLiteral("manufacturer"), manufacturer},
                 {QStringLiteral("serial"), fields[5]},
                 {QStringLiteral("price"), *price},
                 {QStringLiteral("quantity_reject"), *rejected},
                 {QStringLiteral("quantity"), *ordered},
                 {QStringLiteral("producer"), kProducer},
                 {QStringLiteral("summ_reject"), *price * *rejected},
                 {QStringLiteral("summ"), *price * *ordered}});
        ++stored;
    }
    tx.commit();
    ui.setProgress(0, 0);
    return stored;
}

}  // namespace rejections
