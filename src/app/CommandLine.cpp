/*
 * Turns the program's arguments into a CommandLine and builds the --help text. Global options are
 * recognised anywhere. The first word without a dash becomes the command, and every later word
 * that is not a global option goes to the command's own arguments. The first error stops parsing.
 * usageText appends each command's usage text, taken from the command table.
 */
#include "CommandLine.h"

#include "Commands.h"

CommandLine parseCommandLine(const QStringList &args)
{
    CommandLine cl;
    // Starts at 1 to skip the program name in args[0].
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the following argument as the value. At the end of the list it records an error
        // instead, and that error stops the loop below.
        auto next = [&](QString &target) {
            if (i + 1 >= args.size()) {
                cl.error = QStringLiteral("Не указано значение параметра %1").arg(a);
                return;
            }
            target = args[++i];
        };
        // Help and version only set flags, so parsing goes on and a later bad option is still
        // reported.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            cl.help = true;
        } else if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            cl.version = true;
        } else if (a == QLatin1String("--data-dir")) {
            next(cl.dataDir);
        } else if (a.startsWith(QLatin1String("--data-dir="))) {
            // 11 is the length of "--data-dir=", so "--data-dir=/tmp/x" gives "/tmp/x".
            cl.dataDir = a.mid(11);
        } else if (a == QLatin1String("--sftp-address") || a == QLatin1String("--sftp-port")) {
            // Global, before or after the command: every exchange command reads them.
            QString value;
            // Both options share this branch, and the conditional picks which optional receives
            // the value. If an option is repeated, the last value wins.
            next(value);
            (a == QLatin1String("--sftp-address") ? cl.sftpAddress : cl.sftpPort) = value;
        } else if (a == QLatin1String("--scheduled")) {
            cl.scheduled = true;
        } else if (a == QLatin1String("--lock-wait")) {
            QString value;
            next(value);
            bool ok = false;
            cl.lockWaitSeconds = value.toInt(&ok);
            // Checks cl.error first so a missing value keeps its own message. "abc" and "-5" fail
            // here, while "0" is accepted.
            if (cl.error.isEmpty() && (!ok || cl.lockWaitSeconds < 0))
                cl.error = QStringLiteral("Неверное время ожидания: %1").arg(value);
        } else if (a == QLatin1String("--yes")) {
            cl.answer = CommandLine::AnswerYes;
        } else if (a == QLatin1String("--no")) {
            cl.answer = CommandLine::AnswerNo;
        } else if (cl.command.isEmpty() && !a.startsWith(QLatin1Char('-'))) {
            cl.command = a;
        } else if (!cl.command.isEmpty()) {
            cl.arguments << a;
        } else {
            cl.error = QStringLiteral("Неизвестный параметр: %1").arg(a);
        }
        if (!cl.error.isEmpty())
            break;
    }
    return cl;
}

namespace {

// Concatenates every command's usage in table order. Each entry already ends with a newline, so no
// separator is added.
QString commandUsage()
{
    QString out;
    for (const Command &c : commands())
        out += QString::fromUtf8(c.usage);
    return out;
}

}  // namespace

QString usageText()
{
    // %1 receives the commands' usage lines, so the list always matches the table.
    return QStringLiteral(
               "Использование: veldana-client [ПАРАМЕТРЫ] [КОМАНДА]\n"
               "\n"
               "Программа заказа товаров аптекой у поставщика \"Вельдана\".\n"
               "Без команды открывает главное окно.\n"
               "\n"
               "Параметры:\n"
               "  --data-dir КАТАЛОГ  каталог данных (Config.ini, base.abs, журналы);\n"
               "                      по умолчанию каталог программы, если в него можно\n"
               "                      писать, иначе $XDG_DATA_HOME/veldana-client\n"
               "  --sftp-address АДРЕС  адрес прямого сервера SFTP на этот запуск (поле \"Адрес\")\n"
               "  --sftp-port ПОРТ    порт прямого сервера SFTP на этот запуск (поле \"SFTP-порт\")\n"
               "  --yes, --no         ответ на вопросы Да/Нет (по умолчанию Нет)\n"
               "  --scheduled         запуск по расписанию: если программа уже работает с каталогом\n"
               "                      данных, подождать её (--lock-wait СЕКУНДЫ, по умолчанию 120)\n"
               "                      или пропустить запуск, записав это в Log.txt; о полученном\n"
               "                      (прайс-лист, накладные, отказы) сообщить уведомлением на рабочем столе\n"
               "  --help              эта справка\n"
               "  --version           версия программы\n"
               "Параметры можно указывать до или после команды; пути к файлам в командах\n"
               "считаются от каталога, из которого запущена программа.\n"
               "\n"
               "Команды:\n"
               "%1"
               "\n"
               "Серверы поставщика (раздел [Servers] файла Config.ini; встроенных адресов нет):\n"
               "  DirectSftpHost, DirectSftpPort (2222)  прямой сервер, SFTP\n"
               "  DirectFtpHost, DirectFtpPort (21)      прямой сервер, FTP\n"
               "  DirectLogin, DirectPassword            учетная запись прямого сервера\n"
               "  HostedSftpHost, HostedSftpPort (22), HostedSftpLogin, HostedSftpPassword\n"
               "                                         сервер хостинга, SFTP (каталог ftp/prog/)\n"
               "  HostedFtpHost, HostedFtpPort (21), HostedFtpLogin, HostedFtpPassword\n"
               "                                         сервер хостинга, FTP\n"
               "  Пароли хранятся зашифрованными; их задают на странице \"Сервис\".\n"
               "\n"
               "Код завершения: 0 - операция выполнена, 1 - операция сообщила об ошибке,\n"
               "2 - ошибка в параметрах.\n")
        .arg(commandUsage());
}
