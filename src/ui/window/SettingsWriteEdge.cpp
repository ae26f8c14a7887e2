#include "ui/window/SettingsWriteEdge.h"

#include "core/Interaction.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

SettingsWriteEdge::SettingsWriteEdge(QObject *window, Interaction &ui)
    : QObject(window), m_ui(ui), m_report([this](const QString &message) { failed(message); })
{
}

void SettingsWriteEdge::failed(const QString &message)
{
    // A drag or a closing window writes several times: one message for them.
    if (m_pending)
        return;
    m_pending = true;
    // Not from inside the write: a message box runs events, which may write again.
    QTimer::singleShot(0, this, [this, message] {
        m_ui.showError(message
                       + QStringLiteral("\nНастройки действуют до закрытия программы, но в файл не сохранены."));
        m_pending = false;
        // Told after the window closed (its place and size were not
        // stored): the program ends here, as the closing would have ended
        // it had the message not been waiting.
        if (const auto *window = qobject_cast<const QWidget *>(parent()); window && !window->isVisible())
            QCoreApplication::quit();
    });
}
