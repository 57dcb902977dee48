/*
 * Downloads over HTTP and HTTPS with libcurl, one worker thread per transfer. Start() runs
 * Execute() on that thread, where curl hands the body to WriteBody, which writes it to the target
 * device, and reports progress through TransferInfo. Failures are thrown as exceptions, kept in
 * FError and thrown again by Run() on the calling thread. The target is written from the worker,
 * so it must outlive the transfer and be left alone until Finished.
 */
#include "net/HttpClient.h"

#include <QBuffer>
#include <QEventLoop>
#include <QIODevice>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

// Several threads may start transfers at once; call_once makes the later ones wait until curl is
// initialised.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the curl callbacks need, passed as their user pointer. It points into the transfer and
// lives on the stack of Execute(), which does not return before curl_easy_perform has ended.
struct TTransferState
{
    QIODevice *Target;
    std::atomic_bool *Abort;
    const std::function<bool()> *Cancelled;
    THttpTransfer *Owner;
    bool WriteFailed = false;
};

size_t WriteBody(char *data, size_t size, size_t count, void *user)
{
    auto *state = static_cast<TTransferState *>(user);
    const qint64 bytes = qint64(size * count);
    // A short write counts as a failure. Returning fewer bytes than given makes curl stop, and the
    // flag lets Execute() report the device's own error.
    if (state->Target->write(data, bytes) != bytes) {
        state->WriteFailed = true;
        return 0;
    }
    return size_t(bytes);
}

// Runs on the worker thread, and so do Cancelled and the emission of Progress. An empty Cancelled
// function is not called. A non-zero result makes curl end with CURLE_ABORTED_BY_CALLBACK.
int TransferInfo(void *user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t)
{
    auto *state = static_cast<TTransferState *>(user);
    if (*state->Abort || (*state->Cancelled && (*state->Cancelled)()))
        return 1;
    Q_EMIT state->Owner->Progress(qint64(received), qint64(expected));
    return 0;
}

QByteArray Utf8(const QString &text) { return text.toUtf8(); }

} // namespace

THttpTransfer::THttpTransfer(THttpRequest request, QIODevice *target, QObject *parent)
    : QObject(parent)
    , FRequest(std::move(request))
    , FTarget(target)
{}

// The worker uses members of this object, so it must end first. FAbort makes the next TransferInfo
// call stop the transfer, and join waits for that.
THttpTransfer::~THttpTransfer()
{
    FAbort = true;
    if (FThread.joinable())
        FThread.join();
}

// Must not be called again while FThread is joinable, since assigning to such a std::thread
// terminates the program.
void THttpTransfer::Start()
{
    GlobalInit();
    FThread = std::thread([this] {
        // An exception that left the thread function would terminate the program, so it is stored
        // for Run().
        try {
            Execute();
        } catch (...) {
            FError = std::current_exception();
        }
        FDone = true;
        // Queued, so Finished is emitted on the thread this object lives in, not on the worker.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT Finished(); }, Qt::QueuedConnection);
    });
}

// Blocks the caller but keeps its events running. Finished needs the event loop, so it cannot be
// missed even if the worker ends before exec() starts.
void THttpTransfer::Run()
{
    QEventLoop loop;
    connect(this, &THttpTransfer::Finished, &loop, &QEventLoop::quit);
    Start();
    loop.exec();
    // Joined before FError is read, so the worker's write to it is complete.
    if (FThread.joinable())
        FThread.join();
    if (FError)
        std::rethrow_exception(FError);
}

void THttpTransfer::Execute()
{
    const QUrl url(FRequest.Url);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw EIdException(QStringLiteral("Unsupported address: ") + FRequest.Url);
    if (!FRequest.User.isEmpty() && scheme != QLatin1String("https"))
        throw EIdException(QStringLiteral("Credentials are sent only over https: ") + url.host());

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw EIdException(QStringLiteral("No HTTP connection could be made"));
    CURL *handle = curl.get();
    TTransferState state {FTarget, &FAbort, &FRequest.Cancelled, this};
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray address = Utf8(FRequest.Url);
    curl_easy_setopt(handle, CURLOPT_URL, address.constData());
    // The update server is reached as it is named; redirects elsewhere and
    // other protocols are not followed.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which do not suit a worker thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Turns a status of 400 or above into CURLE_HTTP_RETURNED_ERROR instead of passing the error
    // page to the target.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(FRequest.ConnectTimeout));
    // The transfer fails if it stays below LowSpeedLimit bytes per second for LowSpeedTime
    // seconds; the other timeouts are in milliseconds.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, long(FRequest.LowSpeedLimit));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(FRequest.LowSpeedTime));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(FRequest.TotalTimeout));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &TransferInfo);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &state);
    // curl calls TransferInfo only when this is off, so cancelling depends on it as well as
    // progress.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    const QByteArray user = Utf8(FRequest.User), password = Utf8(FRequest.Password);
    if (!FRequest.User.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray proxy = Utf8(FRequest.ProxyHost), proxyUser = Utf8(FRequest.ProxyUser),
                     proxyPassword = Utf8(FRequest.ProxyPassword);
    if (FRequest.UseProxy) {
        curl_easy_setopt(handle, CURLOPT_PROXY, proxy.constData());
        curl_easy_setopt(handle, CURLOPT_PROXYPORT, long(FRequest.ProxyPort));
        if (!FRequest.ProxyUser.isEmpty()) {
            curl_easy_setopt(handle, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    } else {
        // No proxy of the environment either: the setting decides.
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
    }
    // curl does not copy the list, so it has to stay alive until the transfer is done.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    if (FRequest.NoStore) {
        headers.reset(curl_slist_append(nullptr, "Cache-Control: no-store"));
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    }
    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK)
        return;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (result == CURLE_HTTP_RETURNED_ERROR)
        throw EIdHTTPProtocolException(QStringLiteral("HTTP/1.1 %1").arg(status), int(status));
    if (result == CURLE_ABORTED_BY_CALLBACK)
        throw EIdException(QStringLiteral("The transfer was cancelled"));
    if (state.WriteFailed)
        throw EIdException(QStringLiteral("The data could not be written: ") + FTarget->errorString());
    // curl fills the error buffer only for some failures; otherwise the general text for the code
    // is used.
    throw EIdException(QString::fromUtf8(*error ? error : curl_easy_strerror(result)));
}

namespace HttpClient {

QByteArray Get(const THttpRequest &request)
{
    QByteArray body;
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    // Declared after the buffer, so it is destroyed first and its worker has ended before the
    // buffer and body go away.
    THttpTransfer transfer(request, &buffer);
    transfer.Run();
    return body;
}

} // namespace HttpClient
