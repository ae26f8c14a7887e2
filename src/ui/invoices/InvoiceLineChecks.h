#pragma once

#include <QObject>

class Clock;
class CollapsiblePanel;
class Database;
class Interaction;
class InvoiceCheckPanel;
class InvoicesPage;
class Settings;

// The invoice check in the lines of an open invoice: "Проверка накладной"
// folds below the grid, and the flagged lines take their colours. Both are
// refreshed from one check each time the page reads the lines (an invoice
// opened, priced, a line repriced); a double click on a finding makes its
// line the current one.
class InvoiceLineChecks : public QObject {
    Q_OBJECT
public:
    InvoiceLineChecks(InvoicesPage *page, Database &db, Settings &settings, const Clock &clock, Interaction &ui);

    InvoiceCheckPanel *panel() const { return m_panel; }
    CollapsiblePanel *section() const { return m_section; }

    // Runs the check of the open invoice again.
    void refresh();
    // Makes the line with this `nline` current in the grid.
    void goToLine(int nline);

private:
    InvoicesPage *m_page;
    CollapsiblePanel *m_section;
    InvoiceCheckPanel *m_panel;
};
