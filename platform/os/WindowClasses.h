#pragma once

#include "KVPlatformGlobal.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// Top-level windows of other programs and the synchronous WM_COPYDATA
// message to them. A program that announces a window class listens on a
// local socket for it, <runtime folder>/kestrane/windows/<Class>/<pid>, in
// folders only the user can enter; a window of that class is such a socket
// whose program runs as the same user. The message travels as one framed
// request (message number, wParam, dwData, the data bytes) and is answered
// by the receiver's integer result.
constexpr int WM_COPYDATA = 0x004A;

struct KVPLATFORM_EXPORT TWindowHandle
{
    QString ClassName; // as the folder names it
    QString SocketPath;
    qint64 ProcessId = 0;
};

// What a receiver is handed.
struct KVPLATFORM_EXPORT TCopyDataMessage
{
    int Msg = WM_COPYDATA;
    qint64 WParam = 0;
    quint64 DwData = 0;
    QByteArray Data;
};

namespace WindowClasses {

// The frames on the socket, little-endian:
// request "KVCD", msg (4), wParam (8), dwData (8), size (4), size bytes;
// reply "KVCR", result (8).
constexpr int RequestHeaderSize = 28;
constexpr int ReplySize = 12;
// More data than any window message carries is refused unread.
constexpr quint32 MaxDataSize = 1024 * 1024;
// How often a wait looks whether it is to give up.
constexpr int PollMs = 50;

KVPLATFORM_EXPORT QByteArray EncodeRequest(const TCopyDataMessage &message);
// The data size a request header announces; false when the bytes are no
// request header or announce more than MaxDataSize.
KVPLATFORM_EXPORT bool DecodeRequestHeader(const QByteArray &header, TCopyDataMessage &message, quint32 &size);
KVPLATFORM_EXPORT QByteArray EncodeReply(qint64 result);
// False when the bytes are not exactly one reply.
KVPLATFORM_EXPORT bool DecodeReply(const QByteArray &bytes, qint64 &result);

// The folder that holds the class folders, with a trailing "/".
KVPLATFORM_EXPORT QString RuntimeFolder();
// Points it elsewhere (tests); an empty text restores the default. Returns
// the override it replaces.
KVPLATFORM_EXPORT QString SetRuntimeFolder(const QString &folder);
// A class name that can name a folder: letters, digits, "_", "-" and ".",
// not starting with ".".
KVPLATFORM_EXPORT bool IsValidClassName(const QString &className);

// The windows of the class (compared without regard to case) whose program
// runs as this user. A socket of another user, a stale socket and one that
// refuses are passed over; each is given at most timeoutMs to answer, and
// the search ends early when cancelled() turns true.
KVPLATFORM_EXPORT QList<TWindowHandle> FindWindows(const QString &className, int timeoutMs = 1000,
                                                   const std::function<bool()> &cancelled = {});

// Sends the message and waits for the receiver's result, at most timeoutMs
// in all and only while cancelled() is false (asked every PollMs). No value
// when the window is gone, is another user's, gives up, answers too late or
// answers anything but one reply. Once the message has been handed to the
// receiver, whileWaiting() runs before the wait for its result: the sender's
// own work that does not need the result is done while the receiver works.
KVPLATFORM_EXPORT std::optional<qint64> SendCopyData(const TWindowHandle &window, const TCopyDataMessage &message,
                                                     int timeoutMs, const std::function<bool()> &cancelled = {},
                                                     const std::function<void()> &whileWaiting = {});

} // namespace WindowClasses

// Announces a window class for this process and hands every message that
// arrives from a program of the same user to OnMessage, on the thread the
// server lives on; the result goes back to the sender.
class KVPLATFORM_EXPORT TWindowClassServer : public QObject
{
    Q_OBJECT

public:
    explicit TWindowClassServer(const QString &className, QObject *parent = nullptr);
    ~TWindowClassServer() override;

    // Creates the class folder (mode 0700) and listens; false, with the
    // reason in ErrorString, when that fails.
    bool Listen();
    const QString &SocketPath() const { return FSocketPath; }
    const QString &ErrorString() const { return FErrorString; }

    std::function<qint64(const TCopyDataMessage &message)> OnMessage;

private:
    void Accept();
    void Serve(QLocalSocket *socket);

    QString FClassName;
    QString FSocketPath;
    QString FErrorString;
    std::unique_ptr<QLocalServer> FServer;
};
