#pragma once

#include "core/AppError.h"
#include "ui/window/WindowInteraction.h"

#include <QPushButton>

// Runs one operation of the window from its button. While it runs the button
// is disabled, so a second click cannot start it again when a transfer lets
// the window repaint; an unexpected error ends it with a message box. However
// it ends, it ends the same way: the button enabled again, the progress bar
// at 0 % and the status line showing the operation's final text or nothing.
// False when the operation was already running and nothing was done.
template <typename F> bool RunWindowOperation(QPushButton *button, WindowInteraction &ui, F operation)
{
    if (!button->isEnabled())
        return false;  // already running: a second request changes nothing
    button->setEnabled(false);
    ui.beginOperation();
    try {
        operation();
    } catch (const AppError &e) {
        ui.showError(e.message());
    }
    button->setEnabled(true);
    ui.endOperation();
    return true;
}
