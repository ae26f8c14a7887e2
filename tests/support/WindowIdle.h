#pragma once

#include "ui/window/MainWindow.h"
#include "ui/window/WindowOperations.h"

#include <QTest>

// The window's operations run on a worker: a test that presses a button
// waits for the window to be idle again before it looks at the results.
inline bool WaitForWindowIdle(MainWindow &window, int timeoutMs = 60000)
{
    return QTest::qWaitFor([&window] { return !window.operations().busy(); }, timeoutMs);
}
