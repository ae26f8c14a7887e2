#pragma once

#include "Pharmacy.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>
#include <memory>

// One SFTP and one FTP server for the whole binary (started once, torn down
// at the end); the SFTP one only as root, where sshd can check passwords.
// A second FTP server keeps its names in Windows-1251 bytes.
struct OrdersServers {
    static SshServer *ssh();
    static FtpServer *ftp();
    static FtpServer *ftpWindows1251();
};

enum class Protocol { Sftp, Ftp, FtpWindows1251 };

inline std::string ProtocolName(const ::testing::TestParamInfo<Protocol> &info)
{
    return info.param == Protocol::Sftp ? "Sftp" : info.param == Protocol::Ftp ? "Ftp" : "FtpWindows1251";
}

// A pharmacy of client 12345 talking to the direct server of one protocol,
// with a small price list; every test starts from an empty distributor.
class ExchangeTest : public ::testing::TestWithParam<Protocol> {
public:
    void SetUp() override
    {
        if (GetParam() == Protocol::Sftp && !OrdersServers::ssh())
            GTEST_SKIP() << "password sshd needs root";
        tree().clear();
        StockDistributor(tree(), QString());
        tree().mkdir(QStringLiteral("rejections"));
        p = std::make_unique<Pharmacy>();
        if (GetParam() == Protocol::Sftp) {
            p->directSftp(OrdersServers::ssh()->port());
            p->settings().setValues({{cfg::DirectSftpPort, QString::number(OrdersServers::ssh()->port())}});
        } else {
            p->ftp(ftpServer(), true);
        }
        p->setClient(QStringLiteral("12345"));
        addGoods(QStringLiteral("1"), QStringLiteral("Аспирин"), QStringLiteral("105,00"), 100);
        addGoods(QStringLiteral("2"), QStringLiteral("Валидол"), QStringLiteral("8,40"), 8);
        addGoods(QStringLiteral("3"), QStringLiteral("Йод"), QStringLiteral("10,01"), 9.53);
    }
    DistributorTree &tree() { return GetParam() == Protocol::Sftp ? OrdersServers::ssh()->tree() : ftpServer().tree(); }
    FtpServer &ftpServer() const
    {
        return GetParam() == Protocol::FtpWindows1251 ? *OrdersServers::ftpWindows1251() : *OrdersServers::ftp();
    }
    void addGoods(const QString &code, const QString &name, const QString &price, double pricebs,
                  const QString &group = "1")
    {
        p->ws.db().exec(
            QStringLiteral("INSERT INTO price (code, name, producer, price, ExpirationDate, balance, "
                           "prepacking, \"limit\", gr, pricebs, Cold) VALUES (:code, :name, 'Фарм''стандарт', "
                           ":price, '01.01.2028', '10', '1', '0', :gr, :pricebs, ' ')"),
            {{"code", code}, {"name", name}, {"price", price}, {"gr", group}, {"pricebs", pricebs}});
    }
    void orderLine(const QString &code, const QVariant &quantity, double sum = 0)
    {
        p->ws.db().exec(QStringLiteral("INSERT INTO ordernow (code, quantity, summ) VALUES (:code, :q, :s)"),
                        {{"code", code}, {"q", quantity}, {"s", quantity.isNull() ? QVariant() : QVariant(sum)}});
    }
    // Names in the distributor's root ending in `suffix`.
    QStringList rootFiles(const QString &suffix) const;

    std::unique_ptr<Pharmacy> p;
};
