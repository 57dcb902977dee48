#pragma once

#include "KVPlatformGlobal.h"

#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QIODevice;

// A transfer that did not complete: the server was not reached, the
// connection broke off or stalled, or it was cancelled.
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EIdException, Exception)

// The server answered with an error status.
class KVPLATFORM_EXPORT EIdHTTPProtocolException : public EIdException
{
public:
    EIdHTTPProtocolException(const QString &message, int errorCode) : EIdException(message), FErrorCode(errorCode) {}
    int ErrorCode() const { return FErrorCode; }
    QString ClassName() const override { return QStringLiteral("EIdHTTPProtocolException"); }

private:
    int FErrorCode;
};

// What one GET asks for. Credentials are sent only over https, never in
// the clear; a request that has them for a plain address is refused.
struct KVPLATFORM_EXPORT THttpRequest
{
    QString Url;
    QString User;
    QString Password;
    bool UseProxy = false;
    QString ProxyHost;
    int ProxyPort = 0;
    QString ProxyUser;
    QString ProxyPassword;
    bool NoStore = false; // "Cache-Control: no-store"
    int ConnectTimeout = 1000; // milliseconds
    // Slower than this many bytes a second for LowSpeedTime seconds counts
    // as a stalled server.
    int LowSpeedLimit = 1;
    int LowSpeedTime = 15;
    int TotalTimeout = 10 * 60 * 1000; // milliseconds; 0 for none
    // Asked while the transfer runs, on its thread; true aborts it (the
    // worker that waits for the transfer was told to stop).
    std::function<bool()> Cancelled;
};

// One GET on a thread of its own, so that the calling thread never waits for
// the network: the body goes to the device (which the transfer uses only
// while it runs), progress and the end come back as signals in the thread
// that made the transfer. Freeing the transfer aborts it and waits for its
// thread.
class KVPLATFORM_EXPORT THttpTransfer : public QObject
{
    Q_OBJECT
public:
    THttpTransfer(THttpRequest request, QIODevice *target, QObject *parent = nullptr);
    ~THttpTransfer() override;

    void Start();
    void Abort() { FAbort = true; }
    bool IsRunning() const { return FThread.joinable() && !FDone; }
    // Starts the transfer and keeps the calling thread's events running
    // until it has ended; raises the transfer's error.
    void Run();
    // The error of the ended transfer; none when it succeeded.
    std::exception_ptr Error() const { return FError; }

Q_SIGNALS:
    // Bytes received so far and the bytes expected (0 while unknown).
    void Progress(qint64 received, qint64 expected);
    void Finished();

private:
    void Execute();

    THttpRequest FRequest;
    QIODevice *FTarget;
    std::thread FThread;
    std::atomic_bool FAbort {false};
    std::atomic_bool FDone {false};
    std::exception_ptr FError;
};

namespace HttpClient {
// The GET's body as bytes, the calling thread's events running meanwhile.
KVPLATFORM_EXPORT QByteArray Get(const THttpRequest &request);
} // namespace HttpClient
