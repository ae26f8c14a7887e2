#pragma once

#include <QString>
#include <span>

// Every column of the single `config` row that the program reads or writes,
// with its type and the value read when the row, the column or a number in it
// is missing (nullptr: empty text or 0, where callers that tell a null apart
// read the value itself).
struct ConfigColumn {
    enum Type { Int, Real, Text };
    const char *name;
    Type type;
    const char *fallback;
};

namespace conf {

// The client as the distributor's client settings describe it.
inline constexpr ConfigColumn RegistrationCode{"RegistrationCode", ConfigColumn::Text, ""};
inline constexpr ConfigColumn PriceNumber{"PriceNumber", ConfigColumn::Text, ""};
inline constexpr ConfigColumn Region{"Region", ConfigColumn::Text, ""};
inline constexpr ConfigColumn Name{"name", ConfigColumn::Text, ""};
inline constexpr ConfigColumn BranchCode{"CodFilial", ConfigColumn::Text, ""};
inline constexpr ConfigColumn BranchName{"filial", ConfigColumn::Text, ""};
inline constexpr ConfigColumn PharmacyName{"pname", ConfigColumn::Text, ""};
inline constexpr ConfigColumn Discount{"Discount", ConfigColumn::Real, nullptr};
// -1: the distributor sent none, and the price grid hides the pharmacy price;
// a null shows it.
inline constexpr ConfigColumn PharmacyMargin{"Pharmacy_margin", ConfigColumn::Real, nullptr};
// The regional caps on the margin of vital drugs: up to 50 rubles, from 50 to
// 500, above 500.
inline constexpr ConfigColumn CapUpTo50{"m50", ConfigColumn::Text, nullptr};
inline constexpr ConfigColumn Cap50To500{"o50d500", ConfigColumn::Text, nullptr};
inline constexpr ConfigColumn CapOver500{"o500", ConfigColumn::Text, nullptr};

// The program and database versions the row was last written by.
inline constexpr ConfigColumn Version{"version", ConfigColumn::Text, ""};
inline constexpr ConfigColumn DbVersion{"dbversion", ConfigColumn::Text, ""};

// The pharmacist's pricing choices.
inline constexpr ConfigColumn Rounding{"rounding", ConfigColumn::Int, "0"};
inline constexpr ConfigColumn PriceType{"rprice", ConfigColumn::Int, "3"};
inline constexpr ConfigColumn MarginPercent{"percent", ConfigColumn::Int, "20"};
// Which price selects the vital cap (0 to 3); a fresh row gets 3.
inline constexpr ConfigColumn JvType{"jvtype", ConfigColumn::Int, nullptr};
// The vital caps come from the distributor (1, a fresh row) or are typed (0).
inline constexpr ConfigColumn AutoJv{"autojv", ConfigColumn::Int, nullptr};

// Automatic import of orders and export of the price list, with their folders.
inline constexpr ConfigColumn AutoImport{"autoimp", ConfigColumn::Int, nullptr};
inline constexpr ConfigColumn AutoImportDir{"autoput", ConfigColumn::Text, ""};
inline constexpr ConfigColumn AutoExport{"autoexp", ConfigColumn::Int, nullptr};
inline constexpr ConfigColumn AutoExportDir{"autoprice", ConfigColumn::Text, ""};

// When the last order was imported from a file.
inline constexpr ConfigColumn DateOfOrder{"DateOfOrder", ConfigColumn::Text, ""};
inline constexpr ConfigColumn TimeOfOrder{"TimeOfOrder", ConfigColumn::Text, ""};

// All of the above.
std::span<const ConfigColumn *const> AllColumns();

}  // namespace conf

inline QString columnName(const ConfigColumn &column)
{
    return QString::fromLatin1(column.name);
}

namespace conf {

}  // namespace conf
