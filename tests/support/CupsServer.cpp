/*
 * Runs a private CUPS scheduler on a free loopback port, with one cups-pdf queue whose output,
 * spool and logs stay in a temporary directory. The constructor calls start(), which throws a
 * QString at the first step that fails. The constructor catches it, keeps it as the skip reason
 * and calls stop(), so a half-started server leaves neither a process nor the queue's file in
 * /etc/cups behind. After start succeeds, tests print to queue() through address(), and then poll
 * the logs and the output directory with finishedJobs() and waitForPdf().
 */
#include "CupsServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char *const kCupsd = "/usr/sbin/cupsd";
const char *const kBackend = "/usr/lib/cups/backend/cups-pdf";
const char *const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Binding to port 0 makes the kernel pick an unused port, which getsockname then reports; the
// socket is closed before cupsd binds it, and 0 comes back if either call fails.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// Reports whether something is listening on the loopback port by attempting a single TCP connect;
// start() polls this to learn when cupsd is ready.
bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    const bool ok = ::connect(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// start() reports every failure by throwing a QString, so skipReason() stays empty only when the
// server and its queue are fully up.
CupsServer::CupsServer()
{
    try {
        start();
    } catch (const QString &reason) {
        m_skip = reason;
        // Undoes whatever start() got through before it threw: a running cupsd, or the backend's
        // file in /etc/cups.
        stop();
    }
}

CupsServer::~CupsServer()
{
    stop();
}

void CupsServer::start()
{
    for (const char *path : {kCupsd, kBackend, kPpd})
        if (!QFileInfo::exists(QString::fromLatin1(path)))
            throw QStringLiteral("нет %1 (пакеты cups, printer-driver-cups-pdf)").arg(QString::fromLatin1(path));
    // cupsd runs the cups-pdf backend as root only, and its settings live in /etc/cups.
    if (::geteuid() != 0)
        throw QStringLiteral("cupsd с принтером cups-pdf запускается только от root");
    if (!m_dir.isValid())
        throw QStringLiteral("нет временного каталога");
    const QString root = m_dir.path();
    // QTemporaryDir creates the directory for its owner only; group and others get read and enter
    // rights here so they can reach the subdirectories, including tmp below.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                    | QFileDevice::ExeOther);
    for (const char *sub : {"conf", "spool", "cache", "state", "log", "out", "tmp", "backend-spool"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    // The filters run as an unprivileged user and write their temporary files here.
    QFile::setPermissions(root + QStringLiteral("/tmp"), QFileDevice::Permissions(0x7777));
    // The queue name carries the port, so servers run side by side get different backend files in
    // /etc/cups; for example, port 40123 gives VeldanaTest40123 and
    // /etc/cups/cups-pdf-VeldanaTest40123.conf.
    m_port = freePort();
    m_queue = QStringLiteral("VeldanaTest%1").arg(m_port);

    // cupsd.conf makes the scheduler listen only on the chosen loopback port. cups-files.conf
    // moves every directory and log cupsd uses under the temporary root.
    const bool written =
        writeFile(root + QStringLiteral("/conf/cupsd.conf"),
                  QStringLiteral("Listen 127.0.0.1:%1\n"
                                 "LogLevel warn\n"
                                 "Browsing No\n"
                                 "WebInterface No\n"
                                 "DefaultAuthType None\n"
                                 "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                                 "<Location /admin>\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .arg(m_port))
        && writeFile(root + QStringLiteral("/conf/cups-files.conf"), QStringLiteral("SystemGroup root\n"
                                                                                    "ServerRoot %1/conf\n"
                                                                                    "RequestRoot %1/spool\n"
                                                                                    "CacheDir %1/cache\n"
                                                                                    "StateDir %1/state\n"
                                                                                    "TempDir %1/tmp\n"
                                                                                    "AccessLog %1/log/access_log\n"
                                                                                    "ErrorLog %1/log/error_log\n"
                                                                                    "PageLog %1/log/page_log\n")
                                                                         .arg(root));
    // Everything the backend writes stays under the temporary directory.
    m_backendConf = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(m_queue);
    // m_backendConf is set before this write, so stop() also tries to remove the file when the
    // write failed; if cupsd.conf or cups-files.conf failed first, the backend file is not written
    // at all.
    if (!written
        || !writeFile(m_backendConf, QStringLiteral("Out %1/out\n"
                                                    "AnonDirName %1/out\n"
                                                    "Spool %1/backend-spool\n"
                                                    "Log %1/log\n"
                                                    "Grp root\n")
                                         .arg(root)))
        throw QStringLiteral("не удалось записать настройки CUPS");

    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd->setStandardOutputFile(root + QStringLiteral("/log/cupsd.out"));
    // -f keeps cupsd in the foreground so QProcess can track it and stop() can terminate it; its
    // merged output goes to log/cupsd.out and so shows in logs().
    m_cupsd->start(QString::fromLatin1(kCupsd),
                   {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/conf/cupsd.conf"),
                    QStringLiteral("-s"), root + QStringLiteral("/conf/cups-files.conf")});
    if (!m_cupsd->waitForStarted(10000))
        throw QStringLiteral("cupsd не запускается: %1").arg(m_cupsd->errorString());
    bool up = false;
    // Waits up to 200 × 50 ms, about 10 s, for the port to accept connections. It stops early if
    // cupsd exits, for example on a bad configuration.
    for (int i = 0; i < 200 && !up && m_cupsd->state() == QProcess::Running; ++i) {
        up = accepts(m_port);
        if (!up)
            QThread::msleep(50);
    }
    if (!up)
        throw QStringLiteral("cupsd не принимает соединения: %1").arg(logs());

    QProcess lpadmin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With CUPS_SERVER set, lpadmin talks to this scheduler and not to the system one; the rest of
    // the environment is inherited.
    env.insert(QStringLiteral("CUPS_SERVER"), address());
    lpadmin.setProcessEnvironment(env);
    lpadmin.setProcessChannelMode(QProcess::MergedChannels);
    // Creates the queue on the cups-pdf device URI named after the queue, with the cups-pdf PPD;
    // -E enables it and makes it accept jobs.
    lpadmin.start(QStringLiteral("lpadmin"),
                  {QStringLiteral("-p"), m_queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/") + m_queue,
                   QStringLiteral("-P"), QString::fromLatin1(kPpd), QStringLiteral("-E")});
    if (!lpadmin.waitForFinished(30000) || lpadmin.exitStatus() != QProcess::NormalExit || lpadmin.exitCode() != 0)
        throw QStringLiteral("lpadmin не добавил очередь: %1").arg(QString::fromUtf8(lpadmin.readAll()));
}

// Can run twice, from the constructor's catch and then from the destructor: the second time
// m_cupsd is already null, and removing the missing backend file does nothing.
void CupsServer::stop()
{
    if (m_cupsd) {
        if (m_cupsd->state() == QProcess::Running) {
            // Asks cupsd to exit and waits 10 s; only if it is still running after that does it
            // kill the process and wait up to another 5 s.
            m_cupsd->terminate();
            if (!m_cupsd->waitForFinished(10000)) {
                m_cupsd->kill();
                m_cupsd->waitForFinished(5000);
            }
        }
        m_cupsd.reset();
    }
    if (!m_backendConf.isEmpty())
        QFile::remove(m_backendConf);
}

// Counts the phrase in the text of every log file together. The backend logs it once for each PDF
// it finishes, so a test compares the count before and after printing.
int CupsServer::finishedJobs() const
{
    // The backend writes the file under ghostscript and logs when it is done.
    return int(logs().count(QStringLiteral("PDF creation successfully finished")));
}

// A PDF in the output directory is not enough: it must also be logged as finished beyond
// jobsBefore. limitMs 1000 gives 11 checks 100 ms apart; limitMs 0 gives a single check.
QString CupsServer::waitForPdf(int jobsBefore, int limitMs) const
{
    const QDir out(outDir());
    for (int waited = 0; waited <= limitMs; waited += 100) {
        // QDir::Time sorts newest first, so first() is the most recent PDF.
        const QStringList pdfs = out.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        if (!pdfs.isEmpty() && finishedJobs() > jobsBefore)
            return out.filePath(pdfs.first());
        QThread::msleep(100);
    }
    return {};
}

// Joins the files of the log directory in name order, each under a "--- name" line. This covers
// cupsd.out and the scheduler's and backend's logs; the result is empty if the directory has no
// files.
QString CupsServer::logs() const
{
    QString text;
    const QDir log(m_dir.filePath(QStringLiteral("log")));
    for (const QString &name : log.entryList(QDir::Files, QDir::Name))
        text += QStringLiteral("--- %1\n").arg(name) + readFile(log.filePath(name));
    return text;
}
