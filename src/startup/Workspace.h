#pragma once

#include <QRect>
#include <QString>
#include <functional>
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
    // Throws AppError; a damaged database file is left untouched. A damaged
    // base.abs is refused (DatabaseDamaged, in words that say how to get it
    // back), or with KeepDamaged the workspace opens without its database so
    // that restore and repair can still reach the file.
    enum class OnDamage { Refuse, KeepDamaged };
    Workspace(const QString &dataDir, const QRect &defaultGeometry = FirstRunGeometry(),
              const QString &connectionName = QStringLiteral("base"), Interaction *ui = nullptr,
              OnDamage onDamage = OnDamage::Refuse);
    ~Workspace();

    const QString &dataDir() const { return m_dataDir; }
    Settings &settings() { return *m_settings; }
    // Throws DatabaseDamaged while base.abs is damaged and not open.
    Database &db();
    QString databasePath() const;
    // Why base.abs would not open; empty while it is open.
    const QString &databaseDamage() const { return m_damage; }
    // Why the client configuration left by an earlier session could not be
    // applied at start; empty when it was applied or there was none.
    const QString &configurationError() const { return m_configurationError; }

    // Why the older database "b.vt" could not be converted; empty when it
    // was or there was none.
    const QString &legacyConversionError() const { return m_legacyError; }

    // Opens base.abs again after maintenance replaced it, and brings a file
    // from an older program up to date as a start would. Throws AppError
    // (DatabaseDamaged when the file is damaged).
    void reopenDatabase();

    // Whatever else keeps base.abs open (the window's background poller)
    // registers how to stop it, waiting for its work, and how to let it go
    // on; maintenance holds it stopped while it works on the file.
    void setOtherUsers(std::function<void()> stop, std::function<void()> resume);
    class OthersStopped {
    public:
        explicit OthersStopped(Workspace &ws);
        ~OthersStopped();
        OthersStopped(const OthersStopped &) = delete;
        OthersStopped &operator=(const OthersStopped &) = delete;

    private:
        Workspace &m_ws;
    };

private:
    // Opens base.abs and brings it up to date; a damaged file leaves no
    // connection and its reason in m_damage.
    void openDatabase(const QString &connectionName);

    QString m_dataDir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Database> m_db;
    QString m_configurationError;
    QString m_legacyError;
    QString m_damage;
    QString m_connectionName;
    std::function<void()> m_stopOthers;
    std::function<void()> m_resumeOthers;
    int m_othersStopped = 0;
};

// What the user is told when base.abs is damaged and will not open.
QString DamagedDatabaseText(const QString &path);
