#pragma once

#include "PriceTableModel.h"

#include <QString>
#include <memory>

class Database;

namespace price {

// A reload of the price grid in two halves. Reading 100 000 rows and working
// out the filters and the order over them is the slow half: it fills a model
// of its own, on whatever thread has a connection to the database. The
// window's model then takes it over at once (PriceBrowser::show).
struct PriceGridLoad {
    // The group filter clause the rows were selected with.
    QString groupClause;
    // Made on the window's thread with the grid's view; filled by load().
    // Nothing else touches it until the load has ended.
    std::unique_ptr<PriceTableModel> model;
    // The query failed: a price table of another layout, or none.
    bool failed = false;

    // Reads the rows through `db`, a connection of the calling thread.
    void load(Database &db);
};

}  // namespace price
