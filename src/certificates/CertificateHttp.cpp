/*
 * Runs one blocking libcurl transfer per call on a single easy handle owned by the object,
 * resetting it before each request so no option carries over. The write callback collects the body
 * in a Transfer and refuses it past MaxBody. The progress callback relays progress and stops the
 * transfer when the token is cancelled. perform then turns curl's code and the HTTP status into an
 * HttpResult, whose body is filled only on status 200. Cancellation is checked before and after
 * the transfer and surfaces as an exception, not as a result.
 */
#include "CertificateHttp.h"

#include "core/Cancellation.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>

namespace certificates {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct Transfer {
    QByteArray body;
    bool tooLarge = false;
    const CertificateHttp::Progress *progress = nullptr;
    const CancelToken *token = nullptr;
};

size_t onData(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // The check runs before appending, so the body never exceeds MaxBody. Returning 0 makes curl
    // fail the transfer, and perform then reports the body as too large through tooLarge.
    if (t->body.size() + qint64(n) > CertificateHttp::MaxBody) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, qsizetype(n));
    return n;
}

int onProgress(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    // libcurl calls this about once a second even while nothing arrives.
    if (t->token && t->token->cancelled())
        return 1;  // aborts the transfer
    // An empty Progress function is skipped. dltotal is 0 while curl does not know the length.
    if (t->progress && *t->progress)
        (*t->progress)(qint64(dlnow), qint64(dltotal));
    return 0;
}

// Accepts every header byte and keeps none; returning the full size keeps the transfer going.
size_t ignoreHeader(char *, size_t size, size_t count, void *)
{
    return size * count;
}

}  // namespace

CertificateHttp::CertificateHttp()
{
    // The static is built on the first construction, so global initialisation precedes every
    // curl_easy_init. A null handle is reported later by perform, not here.
    static CurlGlobal global;
    m_curl = curl_easy_init();
}

CertificateHttp::~CertificateHttp()
{
    curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

void CertificateHttp::setCaFile(const QString &path)
{
    m_caFile = QFile::encodeName(path);
}

HttpResult CertificateHttp::post(const QString &url, const QByteArray &form, const Progress &progress)
{
    return perform(url, &form, progress);
}

HttpResult CertificateHttp::get(const QString &url, const Progress &progress)
{
    return perform(url, nullptr, progress);
}

HttpResult CertificateHttp::perform(const QString &url, const QByteArray *form, const Progress &progress)
{
    HttpResult result;
    CURL *curl = static_cast<CURL *>(m_curl);
    if (!curl) {
        result.error = QStringLiteral("libcurl не запустился");
        return result;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.error = QStringLiteral("адрес %1 не является адресом HTTP").arg(url);
        return result;
    }
    // A token that is already cancelled throws here, so no request starts after a stop.
    if (m_token)
        m_token->throwIfCancelled();
    // Reset clears the previous request's options, including POST fields and callbacks, before
    // they are set again.
    curl_easy_reset(curl);
    Transfer transfer;
    // transfer lives on this stack frame and outlives curl_easy_perform, the only time the
    // callbacks use it.
    transfer.progress = &progress;
    transfer.token = m_token;
    const QByteArray target = parsed.toEncoded();
    curl_slist *headers =
        curl_slist_append(nullptr, "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    // Stays empty when curl writes no detail, and curl_easy_strerror is used instead.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, target.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; ICS)");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Services move from http to https; a redirection anywhere else (a file,
    // another protocol) is refused.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, WebSchemes);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, WebSchemes);
    if (!m_caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_caFile.constData());
    // Lets curl refuse early when the server announces a length over MaxBody; onData still
    // enforces the limit when no length is given.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MaxBody));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // Less than 1 byte per second for 60 seconds ends the transfer, so a silent server fails after
    // about a minute.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ignoreHeader);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress callbacks run only with NOPROGRESS off; without them neither cancellation nor
    // progress would reach the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (form) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl does not copy POSTFIELDS, so form must stay alive until perform returns, which it
        // does as the caller's argument.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form->constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(form->size()));
        // Redirected POSTs stay POSTs, as the service expects.
        curl_easy_setopt(curl, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    }
    const CURLcode rc = curl_easy_perform(curl);
    // The header list is freed only after the transfer, because curl reads it during perform.
    curl_slist_free_all(headers);
    // A cancel during the transfer makes curl return an abort code; throwing here turns it into
    // OperationCancelled instead of an error result.
    if (m_token)
        m_token->throwIfCancelled();
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The size check comes first, since a refused body also makes rc non-OK. With MaxBody at 20
    // MB, the message names 20.
    if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = QStringLiteral("ответ %1 больше %2 МБ").arg(url).arg(MaxBody / (1024 * 1024));
    } else if (rc != CURLE_OK) {
        result.error = QStringLiteral("%1: %2").arg(
            url, QString::fromLocal8Bit(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)));
    } else if (status != 200) {
        result.error = QStringLiteral("%1: ответ HTTP %2").arg(url).arg(status);
    } else {
        result.ok = true;
        result.body = std::move(transfer.body);
    }
    return result;
}

}  // namespace certificates
