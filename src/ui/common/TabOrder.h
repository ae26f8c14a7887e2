#pragma once

#include <QList>

class QWidget;

// Chains the focusable controls of `page` in reading order, top-down and
// left to right within a line, and keeps it so each time the page is shown
// (panels that come and go change what is there).
void KeepTopDownTabOrder(QWidget *page);

// The controls Tab visits inside `page`, from its first one, in order.
QList<QWidget *> TabChain(QWidget *page);
