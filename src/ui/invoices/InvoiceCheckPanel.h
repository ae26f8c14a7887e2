#pragma once

#include "pricing/InvoiceCheck.h"

#include <QWidget>

class Clock;
class Database;
class Interaction;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Settings;

// "Проверка накладной": what the check of one invoice found, by kind with
// counts (each kind a branch, its lines under it). A double click on a line
// emits lineActivated with its number so the lines view can go to it;
// "Печать" shows the findings as a document. showInvoice runs the check
// again (after pricing, say).
class InvoiceCheckPanel : public QWidget {
    Q_OBJECT
public:
    InvoiceCheckPanel(Database &db, Settings &settings, const Clock &clock, Interaction &ui, QWidget *parent = nullptr);

    void showInvoice(const QString &doc);
    const pricing::InvoiceChecks &checks() const { return m_checks; }
    QTreeWidget *tree() const { return m_tree; }
    QPushButton *printButton() const { return m_print; }
    // The findings as a document, as "Печать" shows it.
    void print();

Q_SIGNALS:
    void lineActivated(int nline);

private:
    void fill();

    Database &m_db;
    Settings &m_settings;
    const Clock &m_clock;
    Interaction &m_ui;
    pricing::InvoiceChecks m_checks;
    QLabel *m_title;
    QTreeWidget *m_tree;
    QPushButton *m_print;
};
