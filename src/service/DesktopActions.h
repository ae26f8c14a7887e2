#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace help {

// What the service functions ask of the desktop: find and start a program,
// open a document or an address with the user's default handler. Tests put
// their own in place to see what would have been started or opened.
class DesktopActions {
public:
    virtual ~DesktopActions() = default;
    // The full path of `program` found on PATH; empty when it is not installed.
    virtual QString findProgram(const QString &program) const = 0;
    // Starts the program on its own, not waiting for it; false when it could not start.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    virtual bool openUrl(const QUrl &url) = 0;
};

// PATH, QProcess and QDesktopServices.
class SystemDesktop : public DesktopActions {
public:
    QString findProgram(const QString &program) const override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
    bool openUrl(const QUrl &url) override;
};

// A setting that names something to open: an address with a scheme
// ("https://...", "mailto:...") as it stands, anything else a file, relative
// to `baseDir` (the data directory). Empty text gives an empty URL.
QUrl addressUrl(const QString &text, const QString &baseDir);

}  // namespace help
