#pragma once

#include "demo/PriceGenerator.h"
#include "support/TempDataDir.h"

#include <QString>
#include <memory>
#include <vector>

class Workspace;

// A data directory with a small, hand-made price list.
struct GoodsRow {
    const char *code;
    const char *name;
    int gr;
    bool jv = false;
    const char *dopinfo = " ";
    const char *cold = " ";
    const char *stock = " ";
    const char *limit = "0";
    const char *price = "10,00";
};

price::PriceLine priceLine(const GoodsRow &goods);

class PriceFixture {
public:
    explicit PriceFixture(const std::vector<GoodsRow> &goods = standardGoods());
    explicit PriceFixture(const std::vector<price::PriceLine> &lines);
    ~PriceFixture();

    Workspace &workspace() { return *m_ws; }
    void setPharmacyMargin(double margin);
    // Seven goods over groups 1, 4, 9 and 12, two vital, with marks.
    static std::vector<GoodsRow> standardGoods();

private:
    TempDataDir m_dir;
    std::unique_ptr<Workspace> m_ws;
};
