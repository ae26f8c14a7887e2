/*
 * Builds the confirmation question asked before an update, with the running ProgramVersion
 * inserted into a fixed Russian sentence.
 */
#include "UpdateQuestion.h"

#include "core/Version.h"

namespace update {

QString ProgramUpdateQuestion()
{
    return QStringLiteral("Программа получит с сервера обновление и запустит модуль обновления, который заменит "
                          "установленную версию %1 новой. Окно программы при этом закроется. Продолжить?")
        .arg(QLatin1String(ProgramVersion));
}

}  // namespace update
