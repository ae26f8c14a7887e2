#pragma once

#include "core/Clock.h"
#include "settings/Settings.h"
#include "startup/Workspace.h"
#include "support/TempDataDir.h"
#include "ui/MainWindow.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The real main window over a fresh data directory, shown offscreen.
class WindowFixture : public ::testing::Test {
protected:
    // Lets a test put a Config.ini in place before the window is made.
    void writeConfig(const QByteArray &ini) { dir.write(QStringLiteral("Config.ini"), ini); }

    MainWindow &open()
    {
        ws = std::make_unique<Workspace>(dir.path(), QRect(30, 40, 1100, 720));
        window = std::make_unique<MainWindow>(*ws, clock);
        window->show();
        return *window;
    }

    void reopen()
    {
        window->close();
        window.reset();
        ws.reset();
        open();
    }

    template <typename T> T *find(const char *name)
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Config.ini as it is on disk now.
    Settings onDisk() const { return Settings(dir.file(QStringLiteral("Config.ini"))); }

    TempDataDir dir;
    FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5))};
    std::unique_ptr<Workspace> ws;
    std::unique_ptr<MainWindow> window;
};
