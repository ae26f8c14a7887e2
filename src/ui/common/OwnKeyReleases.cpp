#include "ui/common/OwnKeyReleases.h"

#include <QEvent>
#include <QKeyEvent>
#include <QSet>
#include <QWidget>

namespace {

class KeyReleaseFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            m_pressed.insert(static_cast<QKeyEvent *>(event)->key());
            break;
        case QEvent::KeyRelease: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->isAutoRepeat())
                break;
            // Dropped before the widget and its other filters see it.
            if (!m_pressed.remove(key->key()))
                return true;
            break;
        }
        case QEvent::FocusOut:
            // Whatever is released from now on was pressed for someone else.
            m_pressed.clear();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QSet<int> m_pressed;
};

}  // namespace

void acceptOwnKeyReleasesOnly(QWidget *widget)
{
    // Installed last, so it runs before the filters installed earlier.
    widget->installEventFilter(new KeyReleaseFilter(widget));
}
