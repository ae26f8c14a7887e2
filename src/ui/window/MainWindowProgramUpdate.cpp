/*
 * Runs the program update as a window operation, and closes the window when the update reports
 * StartAndQuit.
 */
#include "ui/window/MainWindow.h"

#include "ui/service/ServicePage.h"
#include "ui/window/WindowOperations.h"
#include "update/ProgrammUpdate.h"

#include <QPushButton>
#include <memory>

void MainWindow::ProgrammUpdateButtonClick()
{
    // The outcome starts as KeepRunning, so a run that never assigns it leaves the window open.
    auto outcome = std::make_shared<update::UpdateOutcome>(update::UpdateOutcome::KeepRunning);
    m_operations->run([outcome](OperationContext &op) { *outcome = update::ProgrammUpdate(op.exchange); },
                      [this, outcome](OperationOutcome) {
                          // The update module relies on the client ending: closing writes the settings.
                          if (*outcome == update::UpdateOutcome::StartAndQuit)
                              close();
                      });
}
