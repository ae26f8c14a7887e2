#include "OrderSending.h"

#include "CurrentOrder.h"
#include "OrderFile.h"
#include "core/AppError.h"
#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/SplitFields.h"
#include "db/Database.h"
#include "exchange/ExchangeLog.h"
#include "exchange/ExchangeSession.h"
#include "exchange/RemoteNames.h"
#include "settings/Settings.h"
#include "session/OperationSession.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace orders {
namespace {

const QString kOperation = QStringLiteral("Отправка заказа");
const QString kUploadFailed =
    QStringLiteral("Отправка не удалась.Проверьте Интеренет соединение и попробуйте отправить заказ снова");

class Sending {
public:
    Sending(ExchangeSession &s, QString memo)
        : s(s), ui(s.ui()), sftp(s.settings().flag(cfg::Sftp)), memo(std::move(memo))
    {
    }

    SendOutcome run();

private:
    bool hasLines();
    // Messages once per offending line; true when every line has a quantity.
    bool checkQuantities();
    // Uploads and compares sizes; false when the server did not get it all.
    bool upload(const QString &local, const QString &name, qint64 size);
    void record(const QString &guid, const QDateTime &moment);
    // A send that ended between its upload and its record left its file
    // here. When the server holds that whole file and the current order is
    // the one in it, the order is recorded now instead of being sent twice
    // (true). Otherwise the earlier file is taken back from the server: the
    // order that goes now replaces it.
    bool finishEarlierSend();
    std::optional<qint64> remoteSize(const QString &name);
    void removeRemote(const QString &name);
    // After a stop the calls fail because the connection was cut, not
    // because the server lacks the file: the local copy has to stay.
    void throwIfStopped() const
    {
        if (const CancelToken *token = s.cancelToken(); token && token->cancelled())
            throw OperationCancelled();
    }
    void log(const QString &message) { UploadExchangeLog(s, sftp ? nullptr : &s.ftpWww(), message, kOperation); }
    void ftpLog(const QString &message)
    {
        if (!sftp)
            log(message);
    }
    SendOutcome finish(SendOutcome::Result result)
    {
        s.closeAll();
        // A refused order has already been told why; "finished" would read as sent.
        if (result == SendOutcome::Sent)
            ui.showMessage(QStringLiteral("Обмен завершен"));
        out.result = result;
        return out;
    }

    ExchangeSession &s;
    Interaction &ui;
    const bool sftp;
    const QString memo;
    OrderLines order;
    SendOutcome out;
};

bool Sending::hasLines()
{
    // The group filter narrows the order window, never what is sent.
    order = CurrentOrder(s.db()).load(QString());
    if (!order.lines.empty())
        return true;
    ui.showMessage(QStringLiteral("Нет позиций для отправки!!!"));
    return false;
}

bool Sending::checkQuantities()
{
    bool ok = true;
    for (const OrderLine &l : order.lines) {
        if (!l.quantity) {
            ui.showError(
                QStringLiteral("В заказе имеются позиции без указанного количества!!! Ваш заказ не был отправлен"));
            ftpLog(QStringLiteral("имеются позиции без указанного количества, НЕ отправлено"));
            ok = false;
        } else if (*l.quantity == 0) {
            ui.showError(QStringLiteral("В заказе имеются позиции с нулевыми строками!!! Ваш заказ не был отправлен"));
            ftpLog(QStringLiteral("имеются позиции с нулевыми строками, НЕ отправлено"));
            ok = false;
        }
    }
    return ok;
}

// A stop leaves the local copy and whatever reached the server: the next
// send finds the copy and records the order or takes the part back.
bool Sending::upload(const QString &local, const QString &name, qint64 size)
{
    std::optional<qint64> remoteSize;
    if (sftp) {
        const QString remote = EncodeRemoteName(s.RemoteBase() + name);
        try {
            s.sftp().upload(local, remote, SftpClient::UploadMode::Overwrite);
            remoteSize = s.sftp().size(remote);
            if (!remoteSize)
                throw AppError(QStringLiteral("нет сведений о файле %1").arg(name));
        } catch (const OperationCancelled &) {
            throw;
        } catch (const AppError &e) {
            ui.showError(QStringLiteral("Sftp connection failed with message [") + e.message() + QLatin1Char(']'));
        }
        if (remoteSize == size)
            return true;
        try {
            s.sftp().remove(remote);
        } catch (const AppError &) {
            // nothing arrived, or the connection is gone with it
        }
    } else {
        FtpClient &ftp = s.ftpWww();
        try {
            ftp.changeDir(QStringLiteral("/"));
            s.setProgressMaximum(size);
            ftp.put(local, name);
            remoteSize = ftp.size(name);
        } catch (const OperationCancelled &) {
            throw;
        } catch (const AppError &) {
            // the size stays unknown: the order fails below
        }
        if (remoteSize == size)
            return true;
        try {
            ftp.remove(name);
        } catch (const AppError &) {
        }
    }
    throwIfStopped();
    QFile::remove(local);
    ui.showError(kUploadFailed);
    ftpLog(QStringLiteral("Отправка не удалась"));
    return false;
}

// The history rows and the emptied current order land together, after the
// server has the whole file: a failure or a crash before leaves no trace.
void Sending::record(const QString &guid, const QDateTime &moment)
{
    Database &db = s.db();
    Database::Transaction tx(db);
    // A write first, so the transaction holds the write lock from its start.
    // Only the lines that went leave the current order: the pharmacist may
    // have added or changed lines while the file was on its way.
    for (const OrderLine &l : order.lines)
        db.exec(QStringLiteral("DELETE FROM ordernow WHERE code=:code AND quantity=:quantity"),
                {{QStringLiteral("code"), l.code}, {QStringLiteral("quantity"), *l.quantity}});
    // Goods that left the price list were not sent and cannot be.
    db.exec(QStringLiteral("DELETE FROM ordernow WHERE NOT EXISTS (SELECT 1 FROM price p WHERE p.code=ordernow.code)"));
    out.number = db.scalar(QStringLiteral("SELECT MAX(id) as maxid FROM orders")).toInt() + 1;
    double total = 0;
    for (const OrderLine &l : order.lines) {
        total += l.sum.value_or(0);
        db.exec(QStringLiteral("INSERT INTO orders (id, code, name, Producer, ExpirationDate, price,\n"
                               " quantity, summ, balance, prepacking, lim)\n"
                               " VALUES (:id, :code, :name, :Producer, :ExpirationDate, :price,\n"
                               ":quantity, :summ, :balance, :prepacking, :lim)"),
                {{QStringLiteral("id"), out.number},
                 {QStringLiteral("code"), l.code},
                 {QStringLiteral("name"), l.name},
                 {QStringLiteral("Producer"), l.producer},
                 {QStringLiteral("ExpirationDate"), l.expirationDate},
                 {QStringLiteral("price"), l.price},
                 {QStringLiteral("quantity"), *l.quantity},
                 {QStringLiteral("summ"), l.sum.value_or(0)},
                 {QStringLiteral("balance"), l.balance},
                 {QStringLiteral("prepacking"), l.prepacking},
                 {QStringLiteral("lim"), l.limit}});
    }
    db.exec(QStringLiteral("INSERT INTO orderlist (id, OrderDate, OrderTime, quantity, summ,\n"
                           " status, message, guid)\n"
                           " VALUES (:id, :OrderDate, :OrderTime, :quantity, :summ,\n"
                           ":status, :message, :guid)"),
            {{QStringLiteral("id"), out.number},
             {QStringLiteral("OrderDate"), moment.date().toString(Qt::ISODate)},
             {QStringLiteral("OrderTime"), moment.time().toString(QStringLiteral("HH:mm:ss"))},
             {QStringLiteral("quantity"), qint64(order.lines.size())},
             {QStringLiteral("summ"), total},
             {QStringLiteral("status"), QStringLiteral("Отправлено!")},
             {QStringLiteral("message"), memo},
             {QStringLiteral("guid"), guid}});
    tx.commit();
}

std::optional<qint64> Sending::remoteSize(const QString &name)
{
    try {
        if (sftp)
            return s.sftp().size(EncodeRemoteName(s.RemoteBase() + name));
        s.ftpWww().changeDir(QStringLiteral("/"));
        return s.ftpWww().size(name);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

void Sending::removeRemote(const QString &name)
{
    try {
        if (sftp)
            s.sftp().remove(EncodeRemoteName(s.RemoteBase() + name));
        else
            s.ftpWww().remove(name);
    } catch (const AppError &) {
        // not there (never arrived, or the distributor has taken it)
    }
}

bool Sending::finishEarlierSend()
{
    const QDir dir(s.dataDir());
    const QString prefix = ClientFileName(s.clientCode(), s.branchCode()) + QLatin1Char('_');
    bool finished = false;
    for (const QString &name : dir.entryList({prefix + QStringLiteral("*@*.zak")}, QDir::Files, QDir::Name)) {
        const QString local = dir.filePath(name);
        QFile f(local);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        f.close();
        QStringList sentLines;
        QString guid;
        QDateTime moment;
        for (const QString &line : text::splitLines(text::decode(bytes, Encoding::Windows1251))) {
            const QStringList fields = SplitFields(line, QStringLiteral(";"));
            if (fields.size() < 9)
                continue;
            sentLines << fields[0] + QLatin1Char(';') + fields[2];
            guid = fields[8];
            moment = QDateTime(QDate::fromString(fields[5], QStringLiteral("dd.MM.yyyy")),
                               QTime::fromString(fields[6], QStringLiteral("HH.mm.ss")));
        }
        const bool recorded = !guid.isEmpty()
                              && s.db().scalar(QStringLiteral("SELECT count(*) FROM orderlist WHERE guid=:guid"),
                                               {{QStringLiteral("guid"), guid}})
                                         .toInt()
                                     > 0;
        if (recorded) {
            QFile::remove(local);  // recorded; only the copy was left
            continue;
        }
        QStringList current;
        for (const OrderLine &l : order.lines)
            current << l.code + QLatin1Char(';') + (l.quantity ? QString::number(*l.quantity) : QString());
        sentLines.sort();
        current.sort();
        if (!finished && !guid.isEmpty() && moment.isValid() && sentLines == current
            && remoteSize(name) == qint64(bytes.size())) {
            record(guid, moment);
            out.guid = guid;
            out.fileName = name;
            ui.showMessage(QStringLiteral("Заказ %1 уже был отправлен, он записан в историю заказов").arg(name));
            log(QStringLiteral("Добавление заказа в БД успешно"));
            finished = true;
        } else {
            removeRemote(name);
            throwIfStopped();
        }
        QFile::remove(local);
    }
    return finished;
}

SendOutcome Sending::run()
{
    if (!ui.askYesNo(QStringLiteral("Текущий заказ будет отправлен! Продолжить?")))
        return out;
    if (s.clientCode().isEmpty()) {
        ui.showError(QStringLiteral("Нет кода клиента"));
        return out;
    }
    // Over FTP an empty order is noticed before connecting, over SFTP after.
    if (!sftp && !hasLines())
        return out;
    if (!OpenOperationSession(s)) {
        out.result = SendOutcome::Failed;
        return out;
    }
    if (sftp && !hasLines()) {
        s.closeAll();
        return out;
    }
    ui.setStatus(QStringLiteral("Отправляем заказы..."));
    if (finishEarlierSend())
        return finish(SendOutcome::Sent);
    const QString guid = NewOrderGuid();
    if (!checkQuantities())
        return finish(SendOutcome::Refused);

    const QDateTime moment = s.clock().now();
    OrderFileHeader header = OrderFileMoment(moment);
    header.note = memo;
    header.guid = guid;
    std::vector<OrderFileLine> fileLines;
    for (const OrderLine &l : order.lines)
        fileLines.push_back({l.code, l.price, *l.quantity, l.sum.value_or(0), l.priceBS.toDouble()});
    const QString base = OrderFileBaseName(s.clientCode(), s.branchCode(), moment);
    const QString basePath = s.localPath(base);
    WriteOrderFile(basePath, OrderFileBytes(fileLines, header));
    const qint64 size = LocalFileSize(basePath);
    out.fileName = OrderFileFinalName(base, size);
    const QString local = s.localPath(out.fileName);
    QFile::remove(local);
    if (!QFile::rename(basePath, local)) {
        QFile::remove(basePath);
        throw AppError(QStringLiteral("Не удалось переименовать файл заказа %1").arg(basePath));
    }

    if (!upload(local, out.fileName, size)) {
        s.closeAll();
        out.result = SendOutcome::Failed;
        return out;
    }
    ftpLog(QStringLiteral("отправлено успешно"));
    record(guid, moment);
    // Kept until now: a copy left here tells the next send that this one
    // reached the server and may not have been recorded.
    QFile::remove(local);
    out.guid = guid;
    log(QStringLiteral("Добавление заказа в БД успешно"));
    return finish(SendOutcome::Sent);
}

}  // namespace

SendOutcome SendOrderButtonClick(ExchangeSession &session, const QString &moreInfo)
{
    return Sending(session, moreInfo).run();
}

}  // namespace orders
