/*
 * Process-wide fixtures for the fuzz targets, each built on first use through a function-local
 * static. db() first creates the Qt core application, then opens an in-memory database and builds
 * its tables with Settings kept in scratchDir(). scratchDir() in turn points XDG_CONFIG_HOME into
 * itself. writeInput, clearTables and rowCount work on these, and quickImportInput combines them
 * into the shared order-file check.
 */
#include "FuzzSupport.h"

#include "core/Clock.h"
#include "core/Interaction.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "demo/PriceGenerator.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzz {
namespace {

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "veldana-fuzz";
    static char *argv[] = {name, nullptr};
    // Allocated and never deleted, so the application stays alive for every run and through exit.
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    return *app;
}

}  // namespace

const QString &scratchDir()
{
    static const QString dir = [] {
        // The process id in the name keeps parallel fuzzing jobs apart. The atexit handler
        // rebuilds the same path to remove it.
        const QString path = QStringLiteral("/dev/shm/veldana-fuzz-%1").arg(getpid());
        QDir().mkpath(path);
        // Sealed settings keep their key under the configuration directory:
        // never the user's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path + QStringLiteral("/xdg-config")));
        std::atexit([] { QDir(QStringLiteral("/dev/shm/veldana-fuzz-%1").arg(getpid())).removeRecursively(); });
        return path;
    }();
    return dir;
}

Database &db()
{
    static Database *database = [] {
        application();
        auto *d = new Database(QStringLiteral(":memory:"), QStringLiteral("fuzz"));
        Settings settings(scratchDir() + QStringLiteral("/Config.ini"));
        schema::createTables(*d, settings);
        price::writePriceTable(*d, price::generatePriceLines(40));
        return d;
    }();
    return *database;
}

void clearTables(std::initializer_list<const char *> tables)
{
    for (const char *t : tables)
        db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
}

qint64 rowCount(const char *table)
{
    return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toLongLong();
}

QString writeInput(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = scratchDir() + QLatin1Char('/') + name;
    std::FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    // A failed open, a short write or a failed close aborts, so a parser never runs on a file that
    // differs from the input.
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::perror("scratch file");
        std::abort();
    }
    return path;
}

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

void quickImportInput(const uint8_t *data, size_t size, const QString &fileName)
{
    SilentInteraction ui;
    // A fixed clock makes the same input give the same result on every run.
    const FixedClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 7, 9)));
    clearTables({"ordernow"});
    const QString path = writeInput(data, size, fileName);
    bool nothingAdded = true;
    const bool ok = accepted([&] { nothingAdded = orders::quickImport(db(), path, clock, ui).added.isEmpty(); });
    require(ok || rowCount("ordernow") == 0, "a refused order file left lines in the current order");
    require(!nothingAdded || QFile::exists(path), "an order file of which nothing was added was deleted");
    require(!db().inTransaction(), "the quick import left a transaction open");
}

}  // namespace fuzz
