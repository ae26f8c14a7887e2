#include "Commands.h"

#include "CliInteraction.h"
#include "PriceCommands.h"
#include "startup/Workspace.h"

#include <cstdio>

namespace {

int runInit(CommandContext &ctx)
{
    Workspace ws(ctx.dataDir, QRect(0, 0, 1200, 760));
    ctx.ui.showMessage(QStringLiteral("Каталог данных готов: %1").arg(ctx.dataDir));
    return 0;
}

// Each subsystem adds its commands here, one line each.
const Command kCommands[] = {
    {"init", "  init                создать или обновить каталог данных (Config.ini, base.abs)\n", runInit},
    {"demo-price", "  demo-price [--lines N]  заполнить прайс-лист примерными товарами (по умолчанию 100000 строк)\n", runDemoPrice},
};

}  // namespace

std::span<const Command> commands()
{
    return kCommands;
}
