#pragma once

#include <QString>

// What a server session changes in the main window: the title (BaseTitle
// plus notices), the announcements notice on the price page (Label7) and the
// three exchange buttons it enables again after a failure. The window, the
// command line and the tests each provide one.
class SessionHost {
public:
    virtual ~SessionHost() = default;

    virtual QString windowTitle() const = 0;
    virtual void setWindowTitle(const QString &title) = 0;
    virtual QString baseTitle() const = 0;
    virtual void setBaseTitle(const QString &title) = 0;
    virtual void setAnnouncementNotice(const QString &text) = 0;
    // "Обновить прайс", "Получить накладные" and "Отправить заказ".
    virtual void enableExchangeButtons() = 0;
};

// A host that only remembers; for the command line and tests.
class PlainSessionHost : public SessionHost {
public:
    QString windowTitle() const override { return title; }
    void setWindowTitle(const QString &t) override { title = t; }
    QString baseTitle() const override { return base; }
    void setBaseTitle(const QString &t) override { base = t; }
    void setAnnouncementNotice(const QString &text) override { notice = text; }
    void enableExchangeButtons() override { ++buttonsEnabled; }

    QString title;
    QString base;
    QString notice;
    int buttonsEnabled = 0;
};
