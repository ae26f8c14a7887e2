#pragma once

#include <QList>
#include <QString>

class Database;
class Interaction;

namespace price {

struct PriceGridLoad;
class PriceTableModel;

// The price browser's state kept for the life of the main window: the checked
// goods groups and their filter clause, the loaded grid model, the remembered
// price row and the code last put into the order.
class PriceBrowser {
public:
    PriceBrowser(Database &db, PriceTableModel &model);

    enum class Result { Loaded, Empty, StructureChanged };

    // Re-runs the price query with the current group filter and loads the
    // model (the name filter stays). A failing query leaves the model as it
    // was, reports the changed structure through `ui` and says so.
    Result RefreshPriceGrid(Interaction &ui);
    // The same in two halves, the slow one on any thread: a load with the
    // current group filter and the grid's view (taken on the model's
    // thread), then shown on it. A load whose group filter has changed
    // meanwhile is read again, here.
    PriceGridLoad prepareLoad();
    Result show(PriceGridLoad &load, Interaction &ui);

    // Rebuilds the group filter clause from the checked groups and returns it.
    QString BuildGroupFilter();
    const QString &groupClause() const { return m_groupClause; }
    void setGroupChecked(int index, bool checked);
    const QList<bool> &groupChecks() const { return m_checked; }

    int rememberedRow() const { return m_rememberedRow; }
    void setRememberedRow(int row) { m_rememberedRow = row; }
    const QString &lastOrderedCode() const { return m_lastCode; }
    void setLastOrderedCode(const QString &code) { m_lastCode = code; }

private:
    Database &m_db;
    PriceTableModel &m_model;
    QList<bool> m_checked;
    QString m_groupClause;
    int m_rememberedRow = 0;
    QString m_lastCode;
};

}  // namespace price
