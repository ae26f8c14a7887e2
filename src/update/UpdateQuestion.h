#pragma once

#include <QString>

namespace update {

// Asked before "Обновление" starts: what happens, from which version, and
// that the window closes for the update module.
QString ProgramUpdateQuestion();

}  // namespace update
