#include "ui/window/MainWindow.h"

#include "ui/service/ServicePage.h"
#include "ui/window/OperationEdge.h"
#include "update/ProgrammUpdate.h"

#include <QPushButton>

void MainWindow::ProgrammUpdateButtonClick()
{
    auto outcome = update::UpdateOutcome::KeepRunning;
    RunWindowOperation(m_service->programUpdateButton(), *m_interaction,
                       [this, &outcome] { outcome = update::ProgrammUpdate(exchange()); });
    // The update module relies on the client ending: closing writes the settings.
    if (outcome == update::UpdateOutcome::StartAndQuit)
        close();
}
