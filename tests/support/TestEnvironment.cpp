#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtGlobal>

void setUpTestEnvironment()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        // Two screens: a desktop the windows fit on, and beside it a netbook's
        // 1024 x 600 where a window saved on a bigger screen must fit too.
        const QString config = QStringLiteral(VELDANA_TEST_XDG_CONFIG "/offscreen-screens.json");
        QDir().mkpath(QStringLiteral(VELDANA_TEST_XDG_CONFIG));
        // Test binaries run side by side and their client processes read the
        // file too: it is replaced whole, never truncated under a reader.
        const QByteArray screens = R"({"screens": [
  {"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96},
  {"name": "Netbook", "x": 4000, "y": 0, "width": 1024, "height": 600, "logicalDpi": 96}]})";
        QFile current(config);
        if (!current.open(QIODevice::ReadOnly) || current.readAll() != screens) {
            QSaveFile f(config);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(screens);
                f.commit();
            }
        }
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    }
    // The secret key made by tests stays in the build tree, not in the user's home.
    qputenv("XDG_CONFIG_HOME", VELDANA_TEST_XDG_CONFIG);
    qputenv("LC_ALL", "C.UTF-8");
}

// Leak checks (sanitizer builds) skip a known small leak inside libssh 0.10
// on a failed SFTP stat; our own allocations stay checked.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libssh.so\n";
}
