/*
 * Holds the table of command-line commands and the helpers each one gets through CommandContext.
 * Each row pairs a name with its --help lines and a run function that returns 0 when done, 1 on a
 * reported failure and 2 on a usage error. commands() exposes the rows in declaration order, which
 * is also their order in the help text. A new command is one more row: its usage ends in a
 * newline, and continuation lines are indented to the description column. callerPath resolves
 * user-given paths against the directory the command was run from. invoiceStored stops invoice
 * commands from working on an unknown number.
 */
#include "Commands.h"

#include "CliInteraction.h"
#include "CertificatesCommand.h"
#include "ExchangeCommands.h"
#include "HelpCommands.h"
#include "InvoiceCheckCommand.h"
#include "InvoiceExportCommand.h"
#include "InvoiceFetchCommand.h"
#include "InvoicePriceCommand.h"
#include "OrderCommands.h"
#include "OrderImportCommand.h"
#include "PriceCommands.h"
#include "PriceExportCommand.h"
#include "PriceUpdateCommand.h"
#include "PrintCommand.h"
#include "ScheduleCommand.h"
#include "ServiceCommands.h"
#include "UpdateCommands.h"
#include "db/Database.h"
#include "startup/Workspace.h"

#include <QDir>

namespace {

// The workspace is opened before any command runs, so init only reports the data directory.
int runInit(CommandContext &ctx)
{
    // ctx.dataDir is already the current directory, so the message names the directory actually in
    // use.
    ctx.ui.showMessage(QStringLiteral("Каталог данных готов: %1").arg(ctx.dataDir));
    return 0;
}

// Each subsystem adds its commands here, one line each.
const Command kCommands[] = {
    {"init", "  init                создать или обновить каталог данных (Config.ini, base.abs)\n", runInit},
    {"servers",
     "  servers [КЛЮЧ=ЗНАЧЕНИЕ ...]\n"
     "                      задать серверы (раздел [Servers], а также SFTP=0|1, DirectConnection=0|1,\n"
     "                      UpdateModule=ИМЯ и UpdatePublicKey=КЛЮЧ модуля обновления,\n"
     "                      DistributorOkpo=КОД и DistributorLine=ТЕКСТ поставщика для ТОРГ-12,\n"
     "                      jv_wholesale_cap=ПРОЦЕНТ оптовая надбавка региона на ЖНВЛП)\n"
     "                      и показать их\n",
     runServers},
    {"configure",
     "  configure --client КОД [--branch N]\n"
     "                      первая настройка: получить с сервера и загрузить файл настроек клиента\n",
     runConfigure},
    {"connect",
     "  connect             открыть сеанс с сервером по текущим настройкам (контрагенты, настройки\n"
     "                      клиента, объявления) и закрыть его\n",
     runConnect},
    {"demo-price", "  demo-price [--lines N]  заполнить прайс-лист примерными товарами (по умолчанию 100000 строк)\n",
     runDemoPrice},
    {"price-update", "  price-update        обновить прайс-лист с сервера поставщика\n", runPriceUpdate},
    {"demo-price-archive",
     "  demo-price-archive --out ФАЙЛ [--lines N]  архив прайс-листа для демонстрационного сервера\n",
     runDemoPriceArchive},
    {"order-send", "  order-send [--memo ТЕКСТ]  отправить текущий заказ (с --yes без вопроса)\n", runOrderSend},
    {"rejections-fetch", "  rejections-fetch    получить с сервера отказы по заказам\n", runRejectionsFetch},
    {"invoice-export",
     "  invoice-export НОМЕР --format dbf-dos|dbf-win|xls-dos|xls-win|xlsx [--retail] --out ИМЯ\n"
     "                      выгрузить строки накладной в файл ИМЯ.dbf, ИМЯ.xls или ИМЯ.xlsx\n"
     "                      (--retail: и розничную цену, наценку, количество ценников; только xlsx)\n",
     runInvoiceExport},
    {"invoice-price",
     "  invoice-price НОМЕР  расценить накладную с сохранёнными настройками наценок и показать цены строк\n",
     runInvoicePrice},
    {"invoice-check",
     "  invoice-check НОМЕР  проверить накладную: цена производителя выше реестровой, розница выше\n"
     "                      предельной, короткий срок годности, рост цены; строки через TAB\n"
     "                      (накладная, строка, код, наименование, вид, текст); код выхода 1, когда\n"
     "                      есть цена выше реестровой или предельной\n",
     runInvoiceCheck},
    {"invoices-fetch",
     "  invoices-fetch      получить с сервера электронные накладные (--yes/--no: смотреть ли на запасном,\n"
     "                      заменять ли расценённую накладную изменённой)\n",
     runInvoicesFetch},
    {"demo-invoices",
     "  demo-invoices --out КАТАЛОГ --for КОД[_ФИЛИАЛ] [--suppliers ИМЯ,ИМЯ] [--filial ИМЯ] [--lines N]\n"
     "                      накладные для демонстрационного сервера из товаров прайс-листа\n",
     runDemoInvoices},
    {"print",
     "  print torg12|upd|pricing-sheet|price-tags НАКЛАДНАЯ --pdf ФАЙЛ, print order --pdf ФАЙЛ,\n"
     "  print sent-order НОМЕР --pdf ФАЙЛ; ценники: --tag-size 5x8|3x8 (сетка на листе A4)\n"
     "                      напечатать документ в файл PDF (как в окне предварительного просмотра);\n"
     "                      с --printer ПРИНТЕР вместо --pdf или вместе с ним - на принтер системы\n"
     "                      без диалога печати\n",
     runPrint},
    {"price-export",
     "  price-export --format dbf|xls|xlsx --out ИМЯ\n"
     "                      выгрузить прайс-лист в файл ИМЯ.dbf (Windows-1251), ИМЯ.xls или ИМЯ.xlsx\n",
     runPriceExport},
    {"order-import",
     "  order-import ФАЙЛ [--format txt|dbf|xls]\n"
     "                      добавить в текущий заказ заявку из файла: текст, DBF или Excel по содержимому\n"
     "                      (файл удаляется, когда хоть одна строка добавлена)\n",
     runOrderImport},
    {"certificates",
     "  certificates НАКЛАДНАЯ [КОД] --pdf ФАЙЛ\n"
     "                      сертификаты строки КОД или всех строк накладной в файл PDF\n",
     runCertificates},
    {"demo-certificates", "  demo-certificates --out КАТАЛОГ  изображения для демонстрационной службы сертификатов\n",
     runDemoCertificates},
    {"poll", "  poll                один проход фоновой проверки: приём заказов, версия, отказы\n", runPoll},
    {"schedule",
     "  schedule on ЧЧ:ММ МИНУТЫ | schedule off\n"
     "                      обмен по расписанию, когда окно закрыто (таймеры systemd пользователя):\n"
     "                      прайс-лист и накладные каждое утро в ЧЧ:ММ, заказы и отказы каждые\n"
     "                      МИНУТЫ минут; о полученном сообщает уведомление на рабочем столе\n",
     runSchedule},
    {"db-backup", "  db-backup           резервная копия базы данных (base_ДД.ММ.ГГГГ, одна в день)\n", runDbBackup},
    {"db-restore",
     "  db-restore ФАЙЛ     восстановить базу данных из копии (после проверки копии; заменённая база\n"
     "                      сохраняется как base_replaced_ДАТА_ВРЕМЯ; без ФАЙЛА - список копий)\n",
     runDbRestore},
    {"db-check",
     "  db-check            проверить базу данных и восстановить её структуру, если она повреждена\n"
     "                      (повреждённый файл сохраняется как base_damaged_ДАТА_ВРЕМЯ)\n",
     runDbCheck},
    {"db-compact", "  db-compact          сжать базу данных\n", runDbCompact},
    {"help-remote",
     "  help-remote [--installer]\n"
     "                      удалённая помощь: показать экран оператору поставщика (x11vnc) или,\n"
     "                      с --installer, открыть программу удалённой поддержки\n",
     runHelpRemote},
    {"guide", "  guide [--path]      открыть руководство пользователя (--path: только показать, где оно)\n", runGuide},
    {"update",
     "  update              обновление программы: изменения базы данных, новый модуль обновления\n"
     "                      (--yes: взять его с сервера), проверка подписи модуля и его запуск\n",
     runUpdate},
    {"update-sign", "  update-sign КЛЮЧ МОДУЛЬ  подписать модуль обновления (МОДУЛЬ.sig) и показать открытый ключ\n",
     runUpdateSign},
};

}  // namespace

// Resolves a relative path against callerDir and normalises it. An absolute path is kept but
// cleaned. For example, callerDir "/home/u" with "../x/./f.pdf" gives "/home/x/f.pdf".
QString CommandContext::callerPath(const QString &path) const
{
    // An empty path stays empty, so a command can still see that the option was left out.
    if (path.isEmpty())
        return path;
    // A trailing separator says a folder was meant: kept for the command to refuse.
    const QString clean = QDir::cleanPath(QDir(callerDir).absoluteFilePath(path));
    // cleanPath drops a trailing slash, so it is added back. This lets the command see that a
    // folder was meant: "dir/" run from "/home/u" becomes "/home/u/dir/" rather than
    // "/home/u/dir".
    return path.endsWith(QLatin1Char('/')) && !clean.endsWith(QLatin1Char('/')) ? clean + QLatin1Char('/') : clean;
}

bool CommandContext::invoiceStored(const QString &doc) const
{
    // Counts the Bills rows with this doc number, which is bound as a parameter. Any count above
    // zero means the invoice is stored, so an invoice with many lines passes the same as one with
    // a single line.
    if (ws.db()
            .scalar(QStringLiteral("SELECT count(*) FROM Bills WHERE doc=:doc"), {{QStringLiteral("doc"), doc}})
            .toInt()
        > 0)
        return true;
    // The error is shown here so every caller can simply return on false. The number is echoed
    // exactly as it was typed.
    ui.showError(QStringLiteral("Накладная %1 не найдена").arg(doc));
    return false;
}

// The span views the static array, so it stays valid for the whole run and nothing is copied.
std::span<const Command> commands()
{
    return kCommands;
}
