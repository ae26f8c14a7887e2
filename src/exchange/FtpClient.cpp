/*
 * Implements an FTP client on libcurl: one easy handle driven through a private multi handle, so
 * the control connection survives between requests. Each operation fills a Request and calls
 * perform. perform resets the handle, sets URL, login, timeouts, proxy and callbacks afresh, and
 * runs the transfer while watching the cancel token. It turns failures into AppError or
 * OperationCancelled. Shared state ties the calls together: m_dir is a client-side current
 * directory that shapes each URL, m_utf8 (set by the FEAT check in connect) picks the name
 * encoding, and m_listed keeps the raw bytes nlst saw for each name. configure and setProxy come
 * first, then connect; quit resets all of it.
 */
#include "FtpClient.h"

#include "RemoteNames.h"
#include "core/AppError.h"
#include "core/Cancellation.h"
#include "core/TextCodec.h"
#include "core/Utf8OrAnsi.h"

#include <QFile>
#include <QSaveFile>
#include <curl/curl.h>
#include <sys/socket.h>
#include <exception>

// One request's options and results. perform points libcurl's write, read and header callbacks at
// it, so it must outlive the call.
struct FtpClient::Request {
    QString name;            // file or directory, relative to the current directory
    bool directory = false;  // the URL names a directory
    // No data transfer, only the commands libcurl needs to reach the URL; for a file, libcurl then
    // asks only for its size, which ends up in contentLength.
    bool nobody = false;
    bool listOnly = false;
    // Downloaded data goes to sink if set, else to buffer, else it is dropped.
    QIODevice *sink = nullptr;
    QByteArray *buffer = nullptr;
    QIODevice *source = nullptr;
    bool append = false;
    // Raw commands sent after the transfer. A leading "*" makes libcurl ignore their failure.
    QList<QByteArray> postQuote;
    QByteArray *replies = nullptr;  // the server's reply lines, when wanted
    // Filled after the request from libcurl's download length; -1 when the server gave none.
    qint64 contentLength = -1;
};

namespace {

struct CurlGlobal {
    // Constructed once, as a function-local static in FtpClient's constructor, so libcurl is
    // initialised before the first handle exists.
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *r = static_cast<FtpClient::Request *>(user);
    const qint64 n = qint64(size * count);
    // Returning fewer bytes than offered makes libcurl abort with a write error, so a short write
    // to the sink fails the download.
    if (r->sink)
        return r->sink->write(data, n) == n ? size_t(n) : 0;
    if (r->buffer)
        r->buffer->append(data, n);
    // With neither sink nor buffer, the data is acknowledged and discarded.
    return size_t(n);
}

size_t keepReplies(char *data, size_t size, size_t count, void *user)
{
    // Collects every response line from the server, including the multi-line answer to FEAT.
    static_cast<QByteArray *>(user)->append(data, qsizetype(size * count));
    return size * count;
}

size_t readBody(char *data, size_t size, size_t count, void *user)
{
    auto *r = static_cast<FtpClient::Request *>(user);
    const qint64 n = r->source->read(data, qint64(size * count));
    // A read error aborts the upload; a read of 0 bytes tells libcurl the file has ended.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

int logDialogue(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *log = static_cast<FtpProtocolLog *>(user);
    const QByteArray bytes(data, qsizetype(size));
    switch (type) {
    case CURLINFO_TEXT:
        log->write(FtpProtocolLog::Info, bytes);
        break;
    case CURLINFO_HEADER_OUT:
        log->write(FtpProtocolLog::Sent, bytes);
        break;
    case CURLINFO_HEADER_IN:
        log->write(FtpProtocolLog::Received, bytes);
        break;
    default:
        break;  // payload stays out of the log
    }
    // A debug callback must return 0 to libcurl.
    return 0;
}

struct Progress {
    std::function<void(qint64)> *callback;
    const CancelToken *cancel;
    qint64 last = -1;
    // What the callback threw: no exception may cross libcurl, so the
    // request is aborted and this is thrown once libcurl has returned.
    std::exception_ptr failure;
};

// A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK. Once the callback has
// thrown, every later call aborts too.
int reportProgress(void *user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto *p = static_cast<Progress *>(user);
    if (p->failure || (p->cancel && p->cancel->cancelled()))
        return 1;
    // A request moves data one way only, so the larger counter is the one in use.
    const qint64 now = qint64(std::max(dlnow, ulnow));
    // The callback runs only when the count changes. last starts at -1, so the first 0 is
    // reported.
    if (now != p->last && *p->callback) {
        p->last = now;
        try {
            (*p->callback)(now);
        } catch (...) {
            p->failure = std::current_exception();
            return 1;
        }
    }
    return 0;
}

// Each segment percent-encoded as the bytes it is.
QByteArray percentEncodePath(const QByteArray &path)
{
    // Slashes are kept and each segment is encoded on its own: "my dir/a b" becomes
    // "my%20dir/a%20b".
    QByteArray out;
    const QList<QByteArray> parts = path.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i)
            out += '/';
        out += parts[i].toPercentEncoding();
    }
    return out;
}

// FEAT's answer lists one feature a line, indented by a blank.
bool offersUtf8(const QByteArray &replies)
{
    // A reply line such as " UTF8\r" matches after trimming, in any letter case. "UTF8 ON" and
    // other lines do not.
    for (const QByteArray &line : replies.split('\n'))
        if (line.trimmed().compare("UTF8", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray hostPort(const QString &host, int port)
{
    const QByteArray h = host.toUtf8();
    // URLs need IPv6 literals in brackets: "::1" and 21 give "[::1]:21".
    return (h.contains(':') ? '[' + h + ']' : h) + ':' + QByteArray::number(port);
}

}  // namespace

FtpClient::FtpClient(const QString &protocolLogPath) : m_log(protocolLogPath)
{
    static CurlGlobal global;
}

FtpClient::~FtpClient()
{
    quit();
}

void FtpClient::configure(const FtpEndpoint &endpoint)
{
    // A change of server or password drops the live connection, so the next request logs in with
    // the new account. Other endpoint changes keep the connection.
    if (!endpoint.sameServer(m_endpoint) || endpoint.password != m_endpoint.password)
        quit();
    m_endpoint = endpoint;
}

void FtpClient::setProxy(const ProxySettings &proxy)
{
    const bool changed = proxy.type != m_proxy.type || proxy.host != m_proxy.host || proxy.port != m_proxy.port
                         || proxy.login != m_proxy.login || proxy.password != m_proxy.password
                         || proxy.auth != m_proxy.auth;
    // Any change of proxy drops the connection, which was opened through the old route.
    if (changed)
        quit();
    m_proxy = proxy;
}

void FtpClient::quit()
{
    if (m_curl) {
        if (m_connected) {
            // Said on the connection itself so that the log shows it;
            // libcurl's own QUIT at cleanup goes unlogged.
            Request r;
            // QUIT goes as the post-command of a body-less request on the current directory, so
            // nothing is transferred first.
            r.directory = true;
            r.nobody = true;
            r.postQuote << "QUIT";
            try {
                perform(r);
            } catch (const AppError &) {
                // the connection is going anyway
            }
        }
        if (m_cancel && m_cancel->cancelled()) {
            // libcurl says its own QUIT at cleanup and waits for the answer;
            // after a stop the server may be silent, so the line is cut first.
            curl_socket_t socket = CURL_SOCKET_BAD;
            if (curl_easy_getinfo(static_cast<CURL *>(m_curl), CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK
                && socket != CURL_SOCKET_BAD)
                ::shutdown(socket, SHUT_RDWR);
        }
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
        curl_multi_cleanup(static_cast<CURLM *>(m_multi));
        m_curl = nullptr;
        m_multi = nullptr;
    }
    m_connected = false;
    m_dir.clear();
    m_listed.clear();
    // Back to UTF-8 names until connect negotiates again. The raw names nlst kept belong to the
    // old connection and are forgotten.
    m_utf8 = true;
}

QString FtpClient::absolute(const QString &path) const
{
    QString p = path;
    // A leading "./" is stripped, absolute paths stay, and relative ones join m_dir. With m_dir
    // "/log", "./a.txt" gives "/log/a.txt"; with m_dir empty, "a.txt" stays relative to the login
    // directory.
    while (p.startsWith(QLatin1String("./")))
        p = p.mid(2);
    if (p.startsWith(QLatin1Char('/')) || m_dir.isEmpty())
        return p;
    return m_dir.endsWith(QLatin1Char('/')) ? m_dir + p : m_dir + QLatin1Char('/') + p;
}

QByteArray FtpClient::encodeName(const QString &name) const
{
    // Names go out as UTF-8 when FEAT offered it, else in Windows-1251.
    return m_utf8 ? name.toUtf8() : text::encode(name, Encoding::Windows1251);
}

QByteArray FtpClient::wirePath(const QString &absolutePath) const
{
    // A path that nlst listed is sent with the server's own bytes for its last segment, so a name
    // that did not decode cleanly still round-trips. For "/in/x.zip" listed as raw bytes R, the
    // result is encodeName("/in/") + R.
    const auto listed = m_listed.constFind(absolutePath);
    if (listed == m_listed.cend())
        return encodeName(absolutePath);
    const qsizetype slash = absolutePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? *listed : encodeName(absolutePath.left(slash + 1)) + *listed;
}

// A server that offers UTF-8 may still hold names in its 8-bit code page.
QString FtpClient::decodeListedName(const QByteArray &raw) const
{
    if (!m_utf8)
        return text::decode(raw, Encoding::Windows1251);
    return text::decodeUtf8OrAnsi(raw);
}

QByteArray FtpClient::urlFor(const QString &name, bool directory) const
{
    const bool viaFtpProxy = m_proxy.type == ProxySettings::FtpProxy;
    // Through an FTP proxy the URL names the proxy, and perform appends the real server to the
    // user name as user@host:port.
    QByteArray url = "ftp://"
                     + (viaFtpProxy ? hostPort(m_proxy.host, m_proxy.port) : hostPort(m_endpoint.host, m_endpoint.port))
                     + '/';
    QByteArray path = wirePath(absolute(name));
    // A leading "%2F" makes the path absolute instead of relative to the login directory.
    if (path.startsWith('/')) {
        url += "%2F";
        path = path.mid(1);
    }
    url += percentEncodePath(path);
    // A trailing slash makes libcurl treat the URL as a directory, changing into it instead of
    // fetching a file.
    if (directory && !url.endsWith('/'))
        url += '/';
    return url;
}

void FtpClient::perform(Request &r)
{
    // A request started after a stop fails before touching the network.
    if (m_cancel)
        m_cancel->throwIfCancelled();
    if (m_endpoint.host.isEmpty())
        throw AppError(m_lastError = QStringLiteral("Не задан адрес сервера FTP"));
    // Created lazily and kept until quit, so consecutive requests reuse the same connection.
    if (!m_curl) {
        m_curl = curl_easy_init();
        m_multi = curl_multi_init();
    }
    CURL *c = static_cast<CURL *>(m_curl);
    curl_easy_reset(c);  // keeps the live connection

    // libcurl writes its detailed error text here. The buffer lives on this frame, which lasts
    // until the request has ended.
    char error[CURL_ERROR_SIZE] = {0};
    const QByteArray url = urlFor(r.name, r.directory);
    QByteArray user = m_endpoint.user.toUtf8();
    if (m_proxy.type == ProxySettings::FtpProxy)
        user += '@' + hostPort(m_endpoint.host, m_endpoint.port);
    const QByteArray password = m_endpoint.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // One CWD with the whole directory path instead of one per segment.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // Until the login is through the connect limit applies to every answer;
    // afterwards a silent server is a stalled transfer.
    const bool connecting = !m_connected;
    const long connectSeconds = m_timeouts.connectSeconds;
    const long transferSeconds = m_timeouts.transferSeconds;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, connecting ? connectSeconds : transferSeconds);
    // Limit for the server to connect back in active mode.
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, connectSeconds * 1000);
    // Less than 1 byte per second for transferSeconds counts as a stall and ends in
    // CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, transferSeconds);
    // "-" lets libcurl pick the local address for active mode; null keeps passive mode.
    curl_easy_setopt(c, CURLOPT_FTPPORT, m_endpoint.passive ? nullptr : "-");
    // Verbose mode is what makes libcurl call logDialogue, which fills the protocol log.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, logDialogue);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &m_log);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
    // Lives on this frame for the whole request and carries the cancel token plus any exception
    // thrown by onProgress.
    Progress progress{&onProgress, m_cancel, -1, {}};
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress);
    if (r.nobody)
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (r.listOnly)
        curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
    if (r.replies) {
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, keepReplies);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, r.replies);
    }
    if (r.source) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, readBody);
        curl_easy_setopt(c, CURLOPT_READDATA, &r);
        // Tells libcurl the upload's size in advance.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.source->size()));
        if (r.append)
            curl_easy_setopt(c, CURLOPT_APPEND, 1L);
    }
    // The command list must stay allocated while libcurl runs. It is freed only after the handle
    // has left the multi handle.
    curl_slist *quote = nullptr;
    for (const QByteArray &command : r.postQuote)
        quote = curl_slist_append(quote, command.constData());
    if (quote)
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, quote);

    // Environment proxies never apply: the settings alone decide.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "");
    QByteArray proxyUrl;
    const QByteArray proxyUser = m_proxy.login.toUtf8();
    const QByteArray proxyPassword = m_proxy.password.toUtf8();
    switch (m_proxy.type) {
    case ProxySettings::Socks4:
        proxyUrl = "socks4://";
        break;
    case ProxySettings::Socks4A:
        proxyUrl = "socks4a://";
        break;
    case ProxySettings::Socks5:
        proxyUrl = "socks5://";
        break;
    case ProxySettings::HttpTunnel:
        proxyUrl = "http://";
        break;
    default:
        break;
    }
    if (!proxyUrl.isEmpty()) {
        proxyUrl += hostPort(m_proxy.host, m_proxy.port);
        curl_easy_setopt(c, CURLOPT_PROXY, proxyUrl.constData());
        // SOCKS proxies get credentials whenever a login is set. An HTTP tunnel gets them only
        // when an authentication other than NoAuth is chosen.
        const bool credentials = m_proxy.type != ProxySettings::HttpTunnel || m_proxy.auth != ProxySettings::NoAuth;
        if (credentials && !proxyUser.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
        if (m_proxy.type == ProxySettings::HttpTunnel) {
            // Without the tunnel libcurl would speak FTP-over-HTTP and report success.
            curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
            static const unsigned long kAuth[] = {CURLAUTH_ANY, CURLAUTH_NONE, CURLAUTH_BASIC, CURLAUTH_DIGEST,
                                                  CURLAUTH_NTLM};
            // m_proxy.auth picks the method by its position in kAuth.
            curl_easy_setopt(c, CURLOPT_PROXYAUTH, kAuth[m_proxy.auth]);
        }
    } else {
        // An empty proxy string turns proxies off for this handle.
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    }

    // Driven through our own multi handle, which keeps the connection: the
    // easy loop of this libcurl can sit a whole second before it opens a
    // passive data connection, so the wait here is kept short.
    // A stop wakes the wait and aborts the request.
    CURLM *multi = static_cast<CURLM *>(m_multi);
    const CancelHookScope wake(m_cancel, [multi] { curl_multi_wakeup(multi); });
    curl_multi_add_handle(multi, c);
    CURLcode rc = CURLE_OK;
    // Each turn advances the transfer, stops on cancel, then waits at most 20 ms for socket
    // activity or a wakeup.
    for (int running = 1; running;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        // Not every state of a request reports progress (connecting does not).
        if (running && m_cancel && m_cancel->cancelled()) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (running)
            curl_multi_poll(multi, nullptr, 0, 20, nullptr);
    }
    int queued = 0;
    // The transfer's own result comes from the DONE message. The code set by an early break stays
    // only when no DONE message arrives.
    while (CURLMsg *msg = curl_multi_info_read(multi, &queued))
        if (msg->msg == CURLMSG_DONE)
            rc = msg->data.result;
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket);
    // An aborted request takes its connection with it.
    m_connected = socket != CURL_SOCKET_BAD && rc != CURLE_ABORTED_BY_CALLBACK;
    // After a stop libcurl still says QUIT on this connection when it lets it
    // go, and waits for a server that may be silent: the line is cut now,
    // while its socket is known.
    if (socket != CURL_SOCKET_BAD && m_cancel && m_cancel->cancelled())
        ::shutdown(socket, SHUT_RDWR);
    curl_multi_remove_handle(multi, c);
    curl_slist_free_all(quote);
    curl_off_t length = -1;
    // For a body-less request on a file, this is the size the server reported.
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        r.contentLength = qint64(length);
    // The order matters. An exception from onProgress is rethrown unchanged, then a stop becomes
    // OperationCancelled, and only a request that got this far calls onRequestDone.
    if (progress.failure)
        std::rethrow_exception(progress.failure);
    if (m_cancel && m_cancel->cancelled() && rc != CURLE_OK)
        throw OperationCancelled();
    if (onRequestDone)
        onRequestDone();
    if (rc == CURLE_OPERATION_TIMEDOUT) {
        curl_off_t pretransfer = 0;
        curl_easy_getinfo(c, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        // Still logging in with no pre-transfer time means the session never started. With limits
        // 20 and 60, a server silent at login gives the 20-second connect message; one silent
        // later gives the 60-second stall message.
        const bool login = connecting && pretransfer == 0;
        m_lastError = login ? ConnectTimeoutMessage(m_endpoint.host, m_endpoint.port, int(connectSeconds))
                            : StalledTransferMessage(m_endpoint.host, m_endpoint.port, int(transferSeconds));
        throw AppError(m_lastError);
    }
    if (rc != CURLE_OK) {
        // libcurl's detailed text when it wrote one, else the generic text for the code.
        m_lastError = QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc));
        throw AppError(m_lastError);
    }
    // A successful request clears the last error.
    m_lastError.clear();
}

void FtpClient::connect()
{
    Request r;
    r.directory = true;
    r.nobody = true;
    // An empty name as a directory means the current or login directory, so this request only logs
    // in.
    perform(r);
    // Marked connected before negotiating, so the FEAT and OPTS requests run under the transfer
    // limit instead of the connect limit.
    m_connected = true;
    negotiateNames();
}

void FtpClient::negotiateNames()
{
    // "*": a server that knows neither command keeps the connection.
    QByteArray replies;
    Request feat;
    feat.directory = true;
    feat.nobody = true;
    feat.postQuote << "*FEAT";
    feat.replies = &replies;
    perform(feat);
    // Without UTF8 among the features, names are sent and decoded in Windows-1251.
    m_utf8 = offersUtf8(replies);
    if (m_utf8) {
        Request opts;
        opts.directory = true;
        opts.nobody = true;
        opts.postQuote << "*OPTS UTF8 ON";
        perform(opts);
    }
}

void FtpClient::changeDir(const QString &dir)
{
    const QString previous = m_dir;
    // m_dir is set first because urlFor builds the URL from it. It is restored on any failure, so
    // it only ever names a directory the server accepted.
    m_dir = absolute(dir);
    Request r;
    r.directory = true;
    r.nobody = true;
    try {
        perform(r);
    } catch (...) {
        m_dir = previous;
        throw;
    }
}

std::optional<qint64> FtpClient::size(const QString &name)
{
    Request r;
    r.name = name;
    r.nobody = true;
    try {
        perform(r);
    } catch (const AppError &) {
        // Any AppError, a missing file among others, gives no value; so does a reply without a
        // length.
        return std::nullopt;
    }
    return r.contentLength < 0 ? std::nullopt : std::optional<qint64>(r.contentLength);
}

void FtpClient::get(const QString &name, const QString &localPath)
{
    // QSaveFile writes aside and replaces localPath only on commit, so a failed or stopped
    // download leaves an existing file untouched.
    QSaveFile out(localPath);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(m_lastError =
                           QStringLiteral("Не удалось записать файл %1: %2").arg(localPath, out.errorString()));
    Request r;
    r.name = name;
    r.sink = &out;
    try {
        perform(r);
    } catch (...) {
        out.cancelWriting();
        throw;
    }
    if (!out.commit())
        throw AppError(m_lastError =
                           QStringLiteral("Не удалось записать файл %1: %2").arg(localPath, out.errorString()));
}

void FtpClient::put(const QString &localPath, const QString &name, bool append)
{
    QFile in(localPath);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(m_lastError = QStringLiteral("Не удалось открыть файл %1: %2").arg(localPath, in.errorString()));
    Request r;
    r.name = name;
    r.source = &in;
    // With append, libcurl adds to the remote file instead of replacing it.
    r.append = append;
    perform(r);
}

void FtpClient::remove(const QString &name)
{
    const QString path = absolute(name);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    Request r;
    // The request goes to the file's directory and deletes by the last segment. With m_dir "/in",
    // "a.zip" gives directory "/in" and "DELE a.zip". "/x" gives "/", and a bare name with m_dir
    // empty uses the login directory.
    r.name = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : path.left(slash));
    r.directory = true;
    r.nobody = true;
    const QByteArray wire = wirePath(path);
    // The segment is cut from the wire bytes, so a name seen by nlst is deleted under its exact
    // server spelling.
    r.postQuote << "DELE " + wire.mid(wire.lastIndexOf('/') + 1);
    perform(r);
}

void FtpClient::nlst(const QString &mask, const QString &localPath)
{
    QByteArray listing;
    Request r;
    r.directory = true;
    // Lists the current directory by names only.
    r.listOnly = true;
    r.buffer = &listing;
    perform(r);
    QByteArray out;
    for (QByteArray raw : listing.split('\n')) {
        // Lines end in CRLF; splitting on LF leaves the CR behind.
        while (raw.endsWith('\r'))
            raw.chop(1);
        const QString name = decodeListedName(raw);
        if (IsSafeRemoteName(name) && MatchesMask(name, mask)) {
            // Keyed by absolute path, so later requests on this name send the raw bytes. The map
            // is cleared only by quit.
            m_listed.insert(absolute(name), raw);
            // The local list is written in UTF-8, one name a line, whatever the server's encoding.
            out += name.toUtf8() + '\n';
        }
    }
    QSaveFile file(localPath);
    // Written through QSaveFile, so the list file changes only once every byte has been written
    // and committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw AppError(m_lastError = QStringLiteral("Не удалось записать файл %1").arg(localPath));
}
