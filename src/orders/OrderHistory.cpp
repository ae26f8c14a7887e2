/*
 * Works on the history of sent orders: orderlist holds one row per order, and orders holds its
 * lines under the same id. The two Show functions only read. The three button handlers first ask
 * the user and return false on "No" without any change. Delete and change do their writes inside
 * one transaction through deleteOrder. A re-send rebuilds the file with the OrderFile helpers and
 * uploads it over SFTP or FTP as the setting says. Once the file is written, its local copy is
 * removed on every return path.
 */
#include "OrderHistory.h"

#include "OrderFile.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "db/Database.h"
#include "exchange/ExchangeSession.h"
#include "exchange/RemoteNames.h"
#include "settings/Settings.h"
#include "session/OperationSession.h"

#include <QFile>
#include <QSqlQuery>

namespace orders {
namespace {

const QString kId = QStringLiteral("id");

// Removes the order's row and its lines but opens no transaction itself, so both callers wrap it
// in one.
void deleteOrder(Database &db, int number)
{
    db.exec(QStringLiteral("DELETE FROM orderlist WHERE id = :id"), {{kId, number}});
    db.exec(QStringLiteral("DELETE FROM orders WHERE id = :id"), {{kId, number}});
}

}  // namespace

ResultRows ShowOrderList(Database &db, const QDate &start, const QDate &end)
{
    // The dates are compared as ISO "yyyy-MM-dd" text, and both ends are inclusive. The WHERE
    // filters on the alias Дата, which is OrderDate.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT id as №, OrderDate as Дата, OrderTime as Время,quantity as Колво, summ as Сумма,\n"
                       " status as Статус, message as ДопУсл, guid\n"
                       " FROM orderlist WHERE Дата >= :OrdersDateTimeStart and Дата <= :OrdersDateTimeEnd\n"
                       "Order by Дата,Время"),
        {{QStringLiteral("OrdersDateTimeStart"), start.toString(Qt::ISODate)},
         {QStringLiteral("OrdersDateTimeEnd"), end.toString(Qt::ISODate)}});
    return ResultRows::read(q);
}

ResultRows OrderLinesOf(Database &db, int number)
{
    // The filter "№ = :id" goes through the alias of id, so it selects the lines of order number.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT id as №, code as Код, name as Наименование, Producer as Производитель,\n"
                               " ExpirationDate as Годен, price as Цена, quantity as Колво, summ as Сумма, balance as "
                               "Остаток,\n"
                               " prepacking as Фасовка, lim as \"Мин\\заказ\" FROM orders WHERE № = :id"),
                {{kId, number}});
    return ResultRows::read(q);
}

bool DeleteOrderButtonClick(Database &db, Interaction &ui, int number)
{
    if (!ui.askYesNo(QStringLiteral("Текущий заказ будет безвозвратно удален! Продолжить?")))
        return false;
    Database::Transaction tx(db);
    deleteOrder(db, number);
    tx.commit();
    return true;
}

bool ChangeOrderButtonClick(Database &db, Interaction &ui, int number)
{
    if (!ui.askYesNo(QStringLiteral("При редактировании текущий заказ будет перемещен в новый заказ для последующей "
                                    "отправки! Продолжить?")))
        return false;
    // price stays empty until today's price list has a row for the code. An empty price marks the
    // line as left out.
    struct Line {
        QString code;
        QVariant quantity;
        std::optional<double> price;
        QString name;
    };
    std::vector<Line> lines;
    {
        // All rows are read in this block, so the query is finished before the transaction opens.
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT * FROM orders WHERE id = :Number "), {{QStringLiteral("Number"), number}});
        while (q.next())
            lines.push_back({q.value(QStringLiteral("code")).toString(), q.value(QStringLiteral("quantity")),
                             std::nullopt, q.value(QStringLiteral("name")).toString()});
    }
    QStringList leftOut;
    for (Line &l : lines) {
        // A missing code gives an invalid or null value, and the name then goes to leftOut. A
        // price that cannot be parsed becomes 0, so the line still moves with sum 0.
        const QVariant today =
            db.scalar(QStringLiteral("SELECT price FROM price WHERE code = :code"), {{QStringLiteral("code"), l.code}});
        if (today.isValid() && !today.isNull())
            l.price = num::parse(today.toString()).value_or(0);
        else
            leftOut << l.name;
    }
    // Reads above, writes below: the transaction starts with a write.
    Database::Transaction tx(db);
    // Each line is a plain insert, so a code that is already in ordernow gets a second row. For
    // example, quantity 3 at today's price 105.5 stores summ 316.5.
    for (const Line &l : lines) {
        if (!l.price)
            continue;
        db.exec(QStringLiteral("INSERT INTO ordernow (code, quantity, summ) VALUES (:code, :quantity, :summ)"),
                {{QStringLiteral("code"), l.code},
                 {QStringLiteral("quantity"), l.quantity},
                 {QStringLiteral("summ"), *l.price * l.quantity.toDouble()}});
    }
    // The order leaves the history even when some of its lines were left out, so those lines are
    // gone for good.
    deleteOrder(db, number);
    tx.commit();
    if (!leftOut.isEmpty())
        ui.showMessage(QStringLiteral("Этих товаров нет в прайс-листе, в текущий заказ они не перенесены:\n")
                       + leftOut.join(QLatin1Char('\n')));
    return true;
}

bool ReSendOrderButtonClick(ExchangeSession &s, int number)
{
    Interaction &ui = s.ui();
    Database &db = s.db();
    if (!ui.askYesNo(QStringLiteral("Вы действительно хотите повторно отправить текущий заказ?")))
        return false;
    // This one moment sets the status stamp, the file's date and time fields and the day in the
    // re-send name.
    const QDateTime now = s.clock().now();
    const QString stamp = QStringLiteral("Повтор!") + now.toString(QStringLiteral("yyyy.MM.dd/HH.mm.ss"));
    QString guid;
    QString note = stamp;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT message, guid FROM orderlist WHERE id = :id"), {{kId, number}});
        // An unknown number returns false before anything is written.
        if (!q.next())
            return false;
        const QString message = q.value(0).toString();
        // An existing memo is kept in front of the stamp, separated by one space. With no memo,
        // the note is the stamp alone.
        if (!message.isEmpty())
            note = message + QLatin1Char(' ') + stamp;
        guid = q.value(1).toString();
    }
    // The name depends only on the client, the branch and the day, so a second re-send on the same
    // day uploads under the same name.
    const QString name = ResendFileName(s.clientCode(), s.branchCode(), now.date());
    // The status changes first and stays even if the upload cannot be made.
    db.exec(QStringLiteral("UPDATE orderlist SET status = :status WHERE id = :id"),
            {{kId, number}, {QStringLiteral("status"), stamp}});

    std::vector<OrderFileLine> lines;
    {
        // The INNER JOIN drops lines whose code has left the price list, so those lines are not
        // sent. ORDER BY rowid keeps the order in which the lines were stored.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT b.id as №, b.code as Код, b.name as Наименование, b.Producer as Производитель, "
                           "b.ExpirationDate as Годен, b.price as Цена, b.quantity as Колво, b.summ as Сумма, "
                           "b.balance as Остаток, b.prepacking as Фасовка, b.lim as \"Мин\\заказ\",\n"
                           " p.pricebs as ЦенаБС FROM orders b INNER JOIN price p ON b.code = p.code WHERE b.id = "
                           ":id ORDER BY b.rowid"),
            {{kId, number}});
        // Цена is read as text, so the file carries the stored price string unchanged.
        while (q.next())
            lines.push_back({q.value(QStringLiteral("Код")).toString(), q.value(QStringLiteral("Цена")).toString(),
                             q.value(QStringLiteral("Колво")).toLongLong(), q.value(QStringLiteral("Сумма")).toDouble(),
                             q.value(QStringLiteral("ЦенаБС")).toDouble()});
    }
    OrderFileHeader header = OrderFileMoment(now);
    header.note = note;
    header.guid = guid;
    const QString local = s.localPath(name);
    WriteOrderFile(local, OrderFileBytes(lines, header));

    const bool sftp = s.settings().flag(cfg::Sftp);
    // The active or connected check runs only when opening succeeded.
    const bool opened = sftp ? OpenSftpSession(s) && s.sftp().active() : OpenFtpSession(s) && s.ftpWww().connected();
    if (!opened) {
        QFile::remove(local);
        return false;
    }
    try {
        // Only the SFTP name goes through EncodeRemoteName; the FTP put gets the plain "./" name.
        if (sftp)
            s.sftp().upload(local, EncodeRemoteName(QStringLiteral("./") + name), SftpClient::UploadMode::Overwrite);
        else
            s.ftpWww().put(local, QStringLiteral("./") + name);
    } catch (const AppError &e) {
        QFile::remove(local);
        s.closeAll();
        ui.showError(e.message());
        return false;
    }
    // No size comparison is made here: success means the put or upload did not throw.
    QFile::remove(local);
    s.closeAll();
    ui.showMessage(QStringLiteral("Заявка отправлена!!!"));
    return true;
}

}  // namespace orders
