/*
 * Test fixture that gives each test a Workspace in its own temporary data directory and writes
 * rows straight into its tables with SQL. addInvoice writes the invoice's list record, then calls
 * addLine once per line inside one transaction. addLine writes a Bills row and its margin row from
 * fixed defaults that the tests' expected figures rely on. addContractor supplies the requisites
 * and signers the documents print.
 */
#pragma once

#include "db/Database.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "startup/Workspace.h"
#include "support/TempDataDir.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

// A data directory with invoices, contractors and orders put straight into
// the tables, as the importers and the pricing run leave them.
class DocumentsFixture : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so `dir` and the Workspace opened in it are
    // fresh every time.
    void SetUp() override { ws = std::make_unique<Workspace>(dir.path()); }
    Database &db() { return ws->db(); }

    // One invoice line with its pricing row; `overrides` replaces columns of
    // `Bills` (and "retail", "percent", "profit", "income" of `margin`).
    void addLine(const QString &doc, const QString &code, const QVariantMap &overrides = {})
    {
        // The defaults agree with each other: price 105 × quantity 2 = summ 210, and SumWithNDS10
        // 190,91 + nds10 19,09 = 210,00 at the 10% rate.
        QVariantMap b{{"producer", "Вельдана"},
                      {"doc", doc},
                      {"data", "2026-12-01"},
                      {"code", code},
                      {"name", "Аспирин Кардио табл. 100мг №28 " + code},
                      {"manufacturer", "Байер [Германия]"},
                      {"price", 105.0},
                      {"quantity", 2},
                      {"summ", 210.0},
                      {"ExpirationDate", "01.06.2027"},
                      {"serial", "A123456"},
                      {"jnvl", 1},
                      {"PriceProducer", 95.45},
                      {"nds", 10},
                      {"nds10", 19.09},
                      {"SumWithNDS10", 190.91},
                      {"nds18", 0.0},
                      {"SumWithNDS18", 0.0},
                      {"summ0", 0.0},
                      {"cennik_counts", 1},
                      {"country", "Германия"}};
        // Pricing values are stored as comma-decimal text, which the documents print back
        // unchanged.
        QVariantMap m{{"retail", "126,00"}, {"percent", "20"}, {"profit", "42,00"}, {"income", "252,00"}};
        // A key already in the margin map replaces that value. Any other key becomes a Bills
        // column, whether or not it has a default.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            (m.contains(it.key()) ? m : b)[it.key()] = it.value();
        // The next line number of the invoice.
        b["nline"] = db().scalar("SELECT IFNULL(max(nline), 0) + 1 FROM Bills WHERE doc = :doc", {{"doc", doc}});
        // The INSERT is built from the map's keys, so every key, overrides included, must name a
        // Bills column.
        QStringList cols, params;
        for (auto it = b.begin(); it != b.end(); ++it) {
            cols << it.key();
            params << ":" + it.key();
        }
        db().exec("INSERT INTO Bills (" + cols.join(',') + ") VALUES (" + params.join(',') + ")", b);
        // The margin row shares doc, code and nline with its Bills row, and its margin column is
        // always 21.
        db().exec("INSERT INTO margin (doc, code, margin, percent, price, profit, income, nline)"
                  " VALUES (:doc, :code, 21, :percent, :retail, :profit, :income, :nline)",
                  {{"doc", doc},
                   {"code", code},
                   {"percent", m["percent"]},
                   {"retail", m["retail"]},
                   {"profit", m["profit"]},
                   {"income", m["income"]},
                   {"nline", b["nline"]}});
    }

    // The list record stores `lines` as its quantity and 0 as its sum. Line codes are 00001, 00002
    // and so on, from %05d.
    void addInvoice(const QString &doc, int lines, const QString &supplier = "Вельдана")
    {
        db().exec("INSERT INTO BillList (producer, doc, data, quantity, summ, contract, DateContract,"
                  " DateOfShipment, PayTime, filial) VALUES (:p, :doc, '2026-12-01', :n, 0, 'Д-114/25',"
                  " '09.01.2025', '01.12.2026', '31.12.2026', 'Центральный')",
                  {{"p", supplier}, {"doc", doc}, {"n", lines}});
        // All lines go in under one transaction, committed only after the last one.
        Database::Transaction tx(db());
        for (int i = 1; i <= lines; ++i)
            addLine(doc, QString::asprintf("%05d", i));
        tx.commit();
    }

    // Every contractor gets the same address, accounts, bank, BIK, director and bookkeeper. Only
    // the id, the two names and the storage manager vary.
    void addContractor(int id, const QString &sname, const QString &pname, const QString &storage = "Сидорова")
    {
        db().exec("INSERT INTO contractors (id, sname, pname, address, CurrentAccount, bank, CorrespondentAccounts,"
                  " BIK, Director, BookKeeper, StorageManager) VALUES (:id, :s, :p, 'г. Тверь, ул. Мира, 1',"
                  " '40702810000000000001', 'ПАО Банк', '30101810000000000002', '042809679', 'Иванов И.И.',"
                  " 'Петрова П.П.', :m)",
                  {{"id", id}, {"s", sname}, {"p", pname}, {"m", storage}});
    }

    TempDataDir dir;
    std::unique_ptr<Workspace> ws;
};
