#pragma once

#include "settings/WriteFailureReport.h"

#include <QObject>

class Interaction;

// The window's edge for writes of Config.ini that fail (a read-only file, a
// full disk): whatever of the window wrote, the user is told once, after the
// event that wrote has finished, and the window goes on.
class SettingsWriteEdge : public QObject {
    Q_OBJECT
public:
    SettingsWriteEdge(QObject *window, Interaction &ui);

private:
    void failed(const QString &message);

    Interaction &m_ui;
    SettingsWriteFailureReport m_report;
    bool m_pending = false;
};
