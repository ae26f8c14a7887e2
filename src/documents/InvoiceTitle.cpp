/*
 * Holds the shared invoice title block as a constant table of cells and builds the values its data
 * cells print. place matches each field cell's name against the keys invoiceTitleValues sets, so
 * the names in both must agree exactly; a cell whose name has no value is not drawn. Several names
 * print more than once: "supplier" fills both the consignor's and the supplier's lines, "pharmacy"
 * two lines, and "doc" and "date" both the transport-note boxes and the boxes beside the heading.
 */
#include "InvoiceTitle.h"

#include "InvoiceRecord.h"

namespace documents {
namespace {

using namespace cell;
constexpr HAlign C = HAlign::Centre;

// Every box stays 5 mm inside the sheet and beside, not over, its neighbours:
// a label ends where its value begins.
constexpr Cell kParties[] = {
    hline(150, 120, 770),
    text(20, 90, 130, 15, "Грузоотправитель:", 10),
    field(150, 75, 770, 45, "supplier", 8),
    hline(150, 165, 770),
    text(20, 135, 130, 15, "Грузополучатель:", 10),
    hline(150, 210, 770),
    text(20, 180, 130, 15, "Поставщик:", 10),
    field(150, 165, 770, 45, "supplier", 8),
    hline(1020, 240, 50),
    hline(150, 255, 770),
    text(20, 225, 130, 15, "Плательщик:", 10),
    field(150, 125, 700, 40, "pharmacy", 8),
    field(150, 215, 770, 45, "pharmacy", 8),
    rect(970, 240, 50, 60),
    hline(970, 255, 100),
    text(970, 240, 50, 15, "номер", 8, C),
    field(1020, 240, 50, 15, "contract", 6, C),
    hline(970, 270, 100),
    text(970, 255, 50, 15, "дата", 8, C),
    field(1020, 255, 50, 15, "contractDate", 6, C),
    hline(150, 270, 770),
    text(20, 255, 130, 15, "Место деятельности:", 10),
    hline(970, 285, 100),
    text(970, 270, 50, 15, "номер", 8, C),
    field(1020, 270, 50, 15, "doc", 6, C),
    text(835, 270, 130, 15, "Транспортная накладная", 8, C),
    hline(150, 285, 770),
    text(20, 270, 130, 15, "Основание:", 10),
    text(150, 270, 150, 15, "Договор поставки", 8, C),
    hline(970, 300, 100),
    text(970, 285, 50, 15, "дата", 8, C),
    field(1020, 285, 50, 15, "date", 6, C),
    text(150, 285, 130, 15, "Срок Отгрузки:", 10, C),
    field(280, 285, 100, 15, "shipment", 10, C),
    text(150, 300, 130, 15, "Срок Оплаты:", 10, C),
    field(280, 300, 100, 15, "payTime", 10, C),
    text(920, 300, 100, 15, "Вид операции", 8, C),
    rect(530, 330, 100, 18, 3),
    field(530, 330, 100, 18, "doc", 12, C),
    rect(630, 330, 100, 18, 3),
    field(630, 330, 100, 18, "date", 12, C),
};

}  // namespace

// The span views a static array, so it stays valid for the whole program.
std::span<const Cell> invoiceTitleBlock()
{
    return kParties;
}

Values invoiceTitleValues(const InvoiceRecord &inv, const Contractor &supplier,
                          const std::optional<Contractor> &pharmacy)
{
    // The dates arrive already formatted by readInvoiceRecord; each key here must match a field
    // name in kParties.
    Values v{{QStringLiteral("supplier"), RequisitesLine(supplier)},
             {QStringLiteral("contract"), inv.contract},
             {QStringLiteral("contractDate"), inv.contractDate},
             {QStringLiteral("doc"), inv.doc},
             {QStringLiteral("date"), inv.date},
             {QStringLiteral("shipment"), inv.shipment},
             {QStringLiteral("payTime"), inv.payTime}};
    // With no pharmacy the key stays absent, so place creates neither pharmacy cell; an empty
    // value would print empty boxes instead.
    if (pharmacy)
        v.insert(QStringLiteral("pharmacy"), RequisitesLine(*pharmacy));
    return v;
}

}  // namespace documents
