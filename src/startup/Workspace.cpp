/*
 * Opens one data directory's settings and database in a fixed order, and keeps the reason each
 * step failed. The constructor first writes and upgrades Config.ini, then opens base.abs and
 * creates its tables. It converts a legacy file if one is present, upgrades the schema, fills the
 * config row and applies a pending client configuration. db() refuses access while damage is
 * recorded, reopenDatabase() repeats the open-and-upgrade steps, and OthersStopped brackets
 * maintenance with the registered stop and resume callbacks.
 */
#include "Workspace.h"

#include "core/AppError.h"
#include "core/Interaction.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "db/DatabaseDamage.h"
#include "db/LegacyConversion.h"
#include "db/Schema.h"
#include "settings/Settings.h"
#include "startup/ClientConfiguration.h"

#include <QDir>
#include <QFile>

QString DamagedDatabaseText(const QString &path)
{
    return QStringLiteral("База данных %1 повреждена и не открывается. Верните её из резервной копии "
                          "(«Сервис» → «Обслуживание» → «Восстановление из копии», команда db-restore ФАЙЛ) "
                          "или восстановите то, что в ней читается («Восстановление структуры БД», команда db-check).")
        .arg(QDir::toNativeSeparators(path));
}

Workspace::Workspace(const QString &dataDir, const QRect &defaultGeometry, const QString &connectionName,
                     Interaction *ui, OnDamage onDamage)
    : m_dataDir(QDir(dataDir).absolutePath()), m_connectionName(connectionName)
{
    m_settings = std::make_unique<Settings>(m_dataDir + QStringLiteral("/Config.ini"));
    if (m_settings->isNew())
        m_settings->writeFirstRun(defaultGeometry);
    m_settings->upgrade();
    // Damage shows at the first statement, which reads the whole schema, or
    // at the first table the upgrades read.
    auto damaged = [&](const DatabaseDamaged &e) {
        if (m_db)
            m_db->close();
        m_damage = e.message();
        if (onDamage == OnDamage::Refuse)
            throw DatabaseDamaged(DamagedDatabaseText(databasePath()));
    };
    try {
        m_db = std::make_unique<Database>(databasePath(), connectionName);
        schema::createTables(*m_db, *m_settings);
    } catch (const DatabaseDamaged &e) {
        damaged(e);
        // With KeepDamaged, stopping here skips the conversion, the upgrades and the configuration
        // import, all of which need a readable database.
        return;
    }
    const QString legacy = LegacyDatabasePath(m_dataDir);
    if (QFile::exists(legacy)) {
        if (ui)
            ui->showMessage(QStringLiteral("База данных будет сконвертированна"));
        // A failed conversion changed nothing and keeps the file for the next start.
        try {
            ConvertLegacyDatabase(*m_db, legacy);
        } catch (const AppError &e) {
            m_legacyError = e.message();
            if (ui)
                ui->showError(e.message());
        }
    }
    try {
        schema::upgrade(*m_db);
        ConfigRow(*m_db).fillMissing(m_dataDir);
    } catch (const DatabaseDamaged &e) {
        damaged(e);
        return;
    }
    // A configuration file an earlier session could not apply is applied
    // now; a broken one stays for the next session and is reported.
    try {
        ImportClientConfiguration(*m_db, m_dataDir);
    } catch (const AppError &e) {
        m_configurationError = e.message();
    }
}

Workspace::~Workspace() = default;

Database &Workspace::db()
{
    // Recorded damage refuses access even when a connection object still exists.
    if (!m_damage.isEmpty() || !m_db)
        throw DatabaseDamaged(DamagedDatabaseText(databasePath()));
    return *m_db;
}

QString Workspace::databasePath() const
{
    return m_dataDir + QStringLiteral("/base.abs");
}

void Workspace::reopenDatabase()
{
    try {
        // The connection object stays the same: the window's views hold it.
        if (m_db)
            m_db->reopen();
        else
            m_db = std::make_unique<Database>(databasePath(), m_connectionName);
        schema::createTables(*m_db, *m_settings);
        schema::upgrade(*m_db);
        ConfigRow(*m_db).fillMissing(m_dataDir);
    } catch (const DatabaseDamaged &e) {
        if (m_db)
            m_db->close();
        // The damage is recorded before the throw, so db() keeps refusing until a later reopen
        // succeeds.
        m_damage = e.message();
        throw DatabaseDamaged(DamagedDatabaseText(databasePath()));
    }
    // The damage is cleared only after every step has succeeded.
    m_damage.clear();
}

void Workspace::setOtherUsers(std::function<void()> stop, std::function<void()> resume)
{
    m_stopOthers = std::move(stop);
    m_resumeOthers = std::move(resume);
}

Workspace::OthersStopped::OthersStopped(Workspace &ws) : m_ws(ws)
{
    // Nested guards are counted, and only the first one stops the other users.
    if (m_ws.m_othersStopped++ == 0 && m_ws.m_stopOthers)
        m_ws.m_stopOthers();
}

Workspace::OthersStopped::~OthersStopped()
{
    // Example: with two nested guards, the count goes from 2 to 1 with no call, then from 1 to 0
    // with resume called.
    if (--m_ws.m_othersStopped == 0 && m_ws.m_resumeOthers)
        m_ws.m_resumeOthers();
}
