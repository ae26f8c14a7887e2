#pragma once

#include "core/Clock.h"
#include "settings/Settings.h"
#include "startup/Workspace.h"
#include "support/MessageBoxCloser.h"
#include "support/TempDataDir.h"
#include "ui/window/MainWindow.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The real main window over a fresh data directory, shown offscreen.
class WindowFixture : public ::testing::Test {
protected:
    // Lets a test put a Config.ini in place before the window is made; the
    // file of a settled installation, whose price table is already current.
    void writeConfig(const QByteArray &ini)
    {
        dir.write(QStringLiteral("Config.ini"), "[DataBase]\r\nModifyPrice=0\r\nModifyAnnouncement=0\r\n" + ini);
    }

    // No test expects a message box unless it says so; one showing fails the
    // test instead of hanging it.
    void TearDown() override { EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString(); }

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

    MessageBoxCloser boxes;
    TempDataDir dir;
    FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5))};
    std::unique_ptr<Workspace> ws;
    std::unique_ptr<MainWindow> window;
};
