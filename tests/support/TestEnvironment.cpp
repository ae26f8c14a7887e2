#include "TestEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

void setUpTestEnvironment()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
