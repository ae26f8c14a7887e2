#pragma once

#include "Report.h"

#include <QList>

class Database;

// Shelf price tags of an invoice's lines, 40 to a portrait A4 page.
namespace documents {

struct TagLine {
    QString name, retail, manufacturer, country, expirationDate;
    int count = 0;  // tags to print; 0 or less prints none
};

struct PriceTags {
    QString pharmacy;  // config.pname
    QString doc, date;
    QList<TagLine> lines;
};

// The lines of invoice `doc` (with pricing rows, by name) and the pharmacy's
// name; `date` is the invoice date as the grid shows it.
PriceTags readPriceTags(Database &db, const QString &doc, const QString &date);

// One empty page when there is no tag at all.
Document buildPriceTags(const PriceTags &tags);

}  // namespace documents
