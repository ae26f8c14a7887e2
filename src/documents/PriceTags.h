#pragma once

#include "Report.h"

#include <QList>
#include <optional>

class Database;
class Settings;

// Shelf price tags of an invoice's lines on portrait A4 pages: 40 small ones
// (5 x 8, 34 x 33 mm) or 24 wide ones (3 x 8, 65 x 34 mm).
// A line with a valid EAN-13 code gets its barcode, a vital line the mark
// "ЖНВЛП".
namespace documents {

enum class TagSize { Grid5x8, Grid3x8 };

// "5x8" and "3x8": the names in Config.ini and on the command line.
QString tagSizeName(TagSize size);
std::optional<TagSize> tagSizeByName(const QString &name);
// The size last chosen (Config.ini [Print] TagSize); 5 x 8 when unset or unknown.
TagSize savedTagSize(const Settings &settings);
// As the window offers them.
QString tagSizeLabel(TagSize size);
inline constexpr TagSize kTagSizes[] = {TagSize::Grid5x8, TagSize::Grid3x8};

struct TagLine {
    QString name, retail, manufacturer, country, expirationDate;
    int count = 0;  // tags to print; 0 or less prints none
    QString ean{};  // printed as a barcode only when it is a valid EAN-13
    bool vital = false;
};

struct PriceTags {
    QString pharmacy;  // config.pname
    QString doc, date;
    QList<TagLine> lines;
    TagSize size = TagSize::Grid5x8;
};

// The lines of invoice `doc` (with pricing rows, by name) and the pharmacy's
// name; `date` is the invoice date as the grid shows it.
PriceTags readPriceTags(Database &db, const QString &doc, const QString &date);

// One empty page when there is no tag at all.
Document buildPriceTags(const PriceTags &tags);

}  // namespace documents
