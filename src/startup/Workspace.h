#pragma once

#include <QRect>
#include <QString>
#include <memory>

class Database;
class Interaction;
class Settings;

// Where the window opens the first time, whoever prepared the installation.
inline QRect FirstRunGeometry()
{
    return {20, 20, 1200, 760};
}

// The settings file and the database of one data directory, opened and
// brought up to date the way every start does it: the window and every
// command open it through here and nowhere else, so a command leaves the
// installation exactly as a window start would.
class Workspace {
public:
    // Opens Config.ini (writing the first-run values when it is missing, with
    // `defaultGeometry` for the window) and upgrades it, opens or creates
    // base.abs, creates and upgrades the schema, completes the configuration
    // row and applies a client configuration an earlier session left.
    // An older database "b.vt" found there is converted after the schema
    // exists; `ui` is told before it starts and hears its failure.
    // Throws AppError; a damaged database file is left untouched.
    Workspace(const QString &dataDir, const QRect &defaultGeometry = FirstRunGeometry(),
              const QString &connectionName = QStringLiteral("base"), Interaction *ui = nullptr);
    ~Workspace();

    const QString &dataDir() const { return m_dataDir; }
    Settings &settings() { return *m_settings; }
    Database &db() { return *m_db; }
    // Why the client configuration left by an earlier session could not be
    // applied at start; empty when it was applied or there was none.
    const QString &configurationError() const { return m_configurationError; }

    // Why the older database "b.vt" could not be converted; empty when it
    // was or there was none.
    const QString &legacyConversionError() const { return m_legacyError; }

    // Opens base.abs again after maintenance replaced it, and brings a file
    // from an older program up to date as a start would.
    void reopenDatabase();

private:
    QString m_dataDir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Database> m_db;
    QString m_configurationError;
    QString m_legacyError;
};
