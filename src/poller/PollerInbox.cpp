#include "PollerInbox.h"

#include "core/Interaction.h"
#include "db/Database.h"
#include "rejections/ReceivedRejections.h"
#include "rejections/RejectionFiles.h"
#include "rejections/RejectionImport.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// The poller's imports must never open a dialog: whatever they would say
// goes to the status line.
class StatusLineInteraction : public SilentInteraction {
public:
    explicit StatusLineInteraction(Interaction &window) : m_window(window) {}
    void setStatus(const QString &text) override { m_window.setStatus(text); }
    void setProgress(int maximum, int position) override { m_window.setProgress(maximum, position); }
    void showMessage(const QString &text) override { m_window.setStatus(text); }
    void showError(const QString &text) override { m_window.setStatus(text); }

private:
    Interaction &m_window;
};

}  // namespace

PollerInbox::PollerInbox(Database &db, const QString &dataDir, Interaction &window, QObject *parent)
    : QObject(parent), m_db(db), m_dataDir(dataDir), m_window(window), m_retry(new QTimer(this))
{
    m_retry->setSingleShot(true);
    m_retry->setInterval(RetryMs);
    connect(m_retry, &QTimer::timeout, this, &PollerInbox::importWaiting);
}

void PollerInbox::handOver(const QString &path)
{
    if (!m_waiting.contains(path))
        m_waiting << path;
    importWaiting();
}

void PollerInbox::tell(const QString &text)
{
    StatusLineInteraction(m_window).showMessage(text);
}

void PollerInbox::setHeld(bool held)
{
    m_held = held;
    if (!held)
        importWaiting();
}

bool PollerInbox::connectionBusy() const
{
    return m_held || m_db.inTransaction();
}

void PollerInbox::importWaiting()
{
    int stored = 0;
    while (!m_waiting.isEmpty()) {
        if (connectionBusy()) {
            m_retry->start();
            break;
        }
        // Off the list first: the import's progress lets events run, and a
        // second hand-over of the same file must not import it again.
        const QString path = m_waiting.takeFirst();
        if (!QFile::exists(path))
            continue;  // imported a moment ago
        StatusLineInteraction ui(m_window);
        try {
            rejections::ReceivedRejections(m_db, QFileInfo(path).absolutePath()).store(path, ui);
            ++stored;
        } catch (const rejections::RejectionFileError &e) {
            ui.setProgress(0, 0);
            // Retrying a file that cannot be read would only repeat the message.
            const QString kept = rejections::KeepRejectionCopy(path, m_dataDir);
            ui.showError(e.message() + QStringLiteral(" Файл сохранён: ") + kept);
        } catch (const AppError &e) {
            ui.setProgress(0, 0);
            ui.showError(e.message());  // it stays in the folder for the next run
        }
    }
    if (stored)
        Q_EMIT imported();
}
