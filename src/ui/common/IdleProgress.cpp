/*
 * Shows the bar's text only while its value is above the minimum, checked on each value change and
 * once right away.
 */
#include "ui/common/IdleProgress.h"

#include <QProgressBar>

void showPercentOnlyWhileRunning(QProgressBar *bar)
{
    auto follow = [bar] { bar->setTextVisible(bar->value() > bar->minimum()); };
    QObject::connect(bar, &QProgressBar::valueChanged, bar, follow);
    follow();
}
