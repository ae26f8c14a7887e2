#include "Workspace.h"

#include "core/AppError.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "core/Interaction.h"
#include "service/LegacyConversion.h"
#include "settings/Settings.h"
#include "startup/ClientConfiguration.h"

#include <QDir>
#include <QFile>

Workspace::Workspace(const QString &dataDir, const QRect &defaultGeometry, const QString &connectionName,
                     Interaction *ui)
    : m_dataDir(QDir(dataDir).absolutePath())
{
    m_settings = std::make_unique<Settings>(m_dataDir + QStringLiteral("/Config.ini"));
    if (m_settings->isNew())
        m_settings->writeFirstRun(defaultGeometry);
    m_settings->upgrade();
    m_db = std::make_unique<Database>(m_dataDir + QStringLiteral("/base.abs"), connectionName);
    schema::createTables(*m_db, *m_settings);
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
    schema::upgrade(*m_db);
    ConfigRow(*m_db).fillMissing(m_dataDir);
    // A configuration file an earlier session could not apply is applied
    // now; a broken one stays for the next session and is reported.
    try {
        ImportClientConfiguration(*m_db, m_dataDir);
    } catch (const AppError &e) {
        m_configurationError = e.message();
    }
}

Workspace::~Workspace() = default;

void Workspace::reopenDatabase()
{
    m_db->reopen();
    schema::createTables(*m_db, *m_settings);
    schema::upgrade(*m_db);
    ConfigRow(*m_db).fillMissing(m_dataDir);
}
