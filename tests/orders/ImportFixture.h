#pragma once

#include "core/TextCodec.h"
#include "db/Database.h"
#include "demo/PriceGenerator.h"
#include "startup/Workspace.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <memory>

// The order files other programs' writers made (write_orders.py), written
// once per run.
inline QString writersFixture(const char *name)
{
    static TempDataDir dir;
    static const bool written = [] {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELDANA_WRITE_ORDERS), dir.path()});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    EXPECT_TRUE(written) << "write_orders.py failed";
    return dir.file(QString::fromLatin1(name));
}

// A data directory whose price list holds the given goods.
struct Goods {
    const char *code;
    const char *name;
    const char *ean = "";
    const char *price = "10,00";
    const char *dag = " ";
};

class ImportFixture {
public:
    explicit ImportFixture(const std::vector<Goods> &goods)
    {
        m_ws = std::make_unique<Workspace>(m_dir.path());
        std::vector<price::PriceLine> lines;
        for (const Goods &g : goods) {
            price::PriceLine l;
            l.code = QString::fromUtf8(g.code);
            l.name = QString::fromUtf8(g.name);
            l.producer = QStringLiteral("Фармстандарт, Россия");
            l.price = QString::fromUtf8(g.price);
            l.ean = QString::fromUtf8(g.ean);
            l.dag = QString::fromUtf8(g.dag);
            l.expirationDate = QStringLiteral("01.12.2027");
            l.balance = QStringLiteral("100");
            l.limit = QStringLiteral("0");
            l.cold = QStringLiteral(" ");
            lines.push_back(l);
        }
        price::writePriceTable(m_ws->db(), lines);
    }

    Database &db() { return m_ws->db(); }
    Workspace &ws() { return *m_ws; }
    const TempDataDir &dir() const { return m_dir; }

    // A writers' fixture copied into the data directory as `name`.
    QString copy(const char *fixture, const QString &name) const
    {
        QFile::copy(writersFixture(fixture), m_dir.file(name));
        return m_dir.file(name);
    }

    // A file of the data directory written in Windows-1251 with CR LF.
    QString writeText(const QString &name, const QStringList &lines) const
    {
        QByteArray bytes;
        for (const QString &l : lines)
            bytes += text::encode(l, Encoding::Windows1251) + "\r\n";
        m_dir.write(name, bytes);
        return m_dir.file(name);
    }

    // The rows of a table as "a|b|c" texts, in stored order.
    QStringList rows(const QString &sql)
    {
        QStringList out;
        QSqlQuery q = db().exec(sql);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

private:
    TempDataDir m_dir;
    std::unique_ptr<Workspace> m_ws;
};
