#pragma once

#include "core/AppError.h"
#include "core/Interaction.h"

#include <QPushButton>

// Runs an operation with its button disabled, so a second click cannot
// start it again while a transfer lets the window repaint.
template <typename F>
void withButtonDisabled(QPushButton *button, Interaction &ui, F operation)
{
    if (!button->isEnabled())
        return;
    button->setEnabled(false);
    try {
        operation();
    } catch (const AppError &e) {
        ui.showError(e.message());
    }
    button->setEnabled(true);
}
