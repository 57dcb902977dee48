/*
 * Passes a small binary message between programs of one user over local sockets and brings back a
 * 64-bit result. TWindowClassServer::Listen() creates a socket named after the process number in a
 * class folder; FindWindows() lists such sockets and keeps those that accept a connection;
 * SendCopyData() connects, writes one framed request and waits for one framed reply. On the
 * receiving side Accept() admits a connection and Serve() decodes requests, calls OnMessage and
 * writes the reply. Both ends check the peer's user id, and Await() cuts the sender's waits into
 * slices so that cancelling takes effect.
 */
#include "WindowClasses.h"

#include "KnownFolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QStandardPaths>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex folderLock;
// Empty means the default folder; read and replaced only under folderLock.
QString folderOverride;

constexpr char RequestMagic[4] = {'K', 'V', 'C', 'D'};
constexpr char ReplyMagic[4] = {'K', 'V', 'C', 'R'};

template<class T>
void Append(QByteArray &bytes, T value)
{
    char buffer[sizeof(T)];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, sizeof(T));
}

// Does no bounds check: the decoders compare the exact frame size before they read.
template<class T>
T Take(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

// The user the program at the other end of a connected socket runs as.
bool PeerIsThisUser(const QLocalSocket &socket)
{
    struct ucred credentials
    {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
}

// Waits for a step of the socket in slices, so that the caller's wish to
// give up is seen; false when the time is over or the caller gives up.
template<class Step>
bool Await(const QElapsedTimer &clock, int timeoutMs, const std::function<bool()> &cancelled, Step step)
{
    // Cancelling and the time limit are checked before each step, so a timeout of 0 fails without
    // trying. With 120 ms and steps that use their whole slice, the slices are 50, 50 and 20 ms.
    for (;;) {
        if (cancelled && cancelled())
            return false;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        if (step(int(qMin<qint64>(left, WindowClasses::PollMs))))
            return true;
    }
}

// A connection to the window, made only to a socket of this user.
bool Connect(QLocalSocket &socket, const TWindowHandle &window, const QElapsedTimer &clock, int timeoutMs,
             const std::function<bool()> &cancelled)
{
    socket.connectToServer(window.SocketPath);
    // A refused or stale socket ends the attempt at once.
    Await(clock, timeoutMs, cancelled, [&](int slice) {
        // Await's result is not needed: after a timeout or cancel the socket is not in
        // ConnectedState unless the connection was made, and the state alone decides below.
        if (socket.state() == QLocalSocket::ConnectingState)
            socket.waitForConnected(slice);
        return socket.state() != QLocalSocket::ConnectingState;
    });
    return socket.state() == QLocalSocket::ConnectedState && PeerIsThisUser(socket);
}

// The class folders' names below the runtime folder that match the class.
QStringList MatchingClassFolders(const QString &className)
{
    // On a case-sensitive file system "Main" and "main" can both exist, so there may be several
    // matches.
    QStringList found;
    const QDir root(WindowClasses::RuntimeFolder());
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name.compare(className, Qt::CaseInsensitive) == 0)
            found.append(name);
    }
    return found;
}

} // namespace

namespace WindowClasses {

QByteArray EncodeRequest(const TCopyDataMessage &message)
{
    // The assertion is gone in release builds; SendCopyData() checks the size itself before it
    // gets here.
    Q_ASSERT(quint64(message.Data.size()) <= MaxDataSize); // the program's own messages are short
    QByteArray bytes(RequestMagic, sizeof RequestMagic);
    Append<qint32>(bytes, message.Msg);
    Append<qint64>(bytes, message.WParam);
    Append<quint64>(bytes, message.DwData);
    Append<quint32>(bytes, quint32(message.Data.size()));
    bytes.append(message.Data);
    return bytes;
}

bool DecodeRequestHeader(const QByteArray &header, TCopyDataMessage &message, quint32 &size)
{
    if (header.size() != RequestHeaderSize || !header.startsWith(QByteArray(RequestMagic, sizeof RequestMagic)))
        return false;
    // The offsets follow the order in EncodeRequest(): 4 bytes of magic, 4 of Msg, 8 of WParam, 8
    // of DwData, then the size, 28 in all. Five data bytes thus make a frame of 33.
    message.Msg = Take<qint32>(header, 4);
    message.WParam = Take<qint64>(header, 8);
    message.DwData = Take<quint64>(header, 16);
    size = Take<quint32>(header, 24);
    // On an excessive size the output arguments are already filled, so the caller must go by the
    // return value.
    return size <= MaxDataSize;
}

QByteArray EncodeReply(qint64 result)
{
    QByteArray bytes(ReplyMagic, sizeof ReplyMagic);
    Append<qint64>(bytes, result);
    return bytes;
}

bool DecodeReply(const QByteArray &bytes, qint64 &result)
{
    if (bytes.size() != ReplySize || !bytes.startsWith(QByteArray(ReplyMagic, sizeof ReplyMagic)))
        return false;
    result = Take<qint64>(bytes, 4);
    return true;
}

QString RuntimeFolder()
{
    QMutexLocker lock(&folderLock);
    QString folder = folderOverride;
    if (folder.isEmpty())
        folder =
            QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/kestrane/windows");
    // Callers append a class name directly and rely on the slash.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString SetRuntimeFolder(const QString &folder)
{
    QMutexLocker lock(&folderLock);
    return std::exchange(folderOverride, folder);
}

bool IsValidClassName(const QString &className)
{
    if (className.isEmpty() || className.size() > 255 || className.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : className) {
        // isLetterOrNumber() also accepts letters such as "é", hence the limit to ASCII. A "/"
        // fails here, so the name stays a single folder below the runtime folder.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

QList<TWindowHandle> FindWindows(const QString &className, int timeoutMs, const std::function<bool()> &cancelled)
{
    QList<TWindowHandle> windows;
    if (!IsValidClassName(className))
        return windows;
    for (const QString &folderName : MatchingClassFolders(className)) {
        const QString folder = RuntimeFolder() + folderName + QLatin1Char('/');
        // QDir::System is needed because sockets are not regular files. Names sort as text, so
        // "100" comes before "99".
        for (const QString &name : QDir(folder).entryList(QDir::System | QDir::Files, QDir::Name)) {
            bool isNumber = false;
            const qint64 pid = name.toLongLong(&isNumber);
            struct stat st
            {};
            // lstat() does not follow links, so a symbolic link to a socket is passed over.
            if (!isNumber || pid <= 0 || ::lstat(QFile::encodeName(folder + name).constData(), &st) != 0 ||
                !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
                continue;
            const TWindowHandle window {folderName, folder + name, pid};
            QLocalSocket probe;
            QElapsedTimer clock;
            clock.start();
            if (cancelled && cancelled())
                return windows;
            // The probe sends nothing and closes at the end of the round. The clock is new for
            // each socket, so the timeout applies to each one and not to the whole search.
            if (Connect(probe, window, clock, timeoutMs, cancelled))
                windows.append(window);
        }
    }
    return windows;
}

std::optional<qint64> SendCopyData(const TWindowHandle &window, const TCopyDataMessage &message, int timeoutMs,
                                   const std::function<bool()> &cancelled, const std::function<void()> &whileWaiting)
{
    // More than a receiver takes would only be refused.
    if (quint64(message.Data.size()) > MaxDataSize)
        return std::nullopt;
    // One clock covers connecting, writing and waiting: if connecting takes 300 of 1000 ms, 700
    // remain for the rest.
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    if (!Connect(socket, window, clock, timeoutMs, cancelled))
        return std::nullopt;
    socket.write(EncodeRequest(message));
    const bool written = Await(clock, timeoutMs, cancelled, [&](int slice) {
        if (socket.bytesToWrite() == 0)
            return true;
        socket.waitForBytesWritten(slice);
        return socket.bytesToWrite() == 0;
    });
    if (!written)
        return std::nullopt;
    // Its running time counts against the timeout as well; once that is used up, the reply is no
    // longer looked at.
    if (whileWaiting)
        whileWaiting();
    // Exactly one reply: fewer bytes before the other side closes, or more
    // than a reply, is no answer.
    const bool answered = Await(clock, timeoutMs, cancelled, [&](int slice) {
        if (socket.bytesAvailable() < ReplySize && socket.state() == QLocalSocket::ConnectedState)
            socket.waitForReadyRead(slice);
        // A receiver may reply and close at once, so a closed connection ends the wait without
        // failing it; the byte count below decides.
        return socket.bytesAvailable() >= ReplySize || socket.state() != QLocalSocket::ConnectedState;
    });
    if (!answered || socket.bytesAvailable() != ReplySize)
        return std::nullopt;
    qint64 result = 0;
    if (!DecodeReply(socket.read(ReplySize), result))
        return std::nullopt;
    return result;
}

} // namespace WindowClasses

// ---- TWindowClassServer ------------------------------------------------------------

TWindowClassServer::TWindowClassServer(const QString &className, QObject *parent)
    : QObject(parent)
    , FClassName(className)
{}

TWindowClassServer::~TWindowClassServer() = default;

bool TWindowClassServer::Listen()
{
    // The name becomes part of a path, so it is checked before a folder is created.
    if (!WindowClasses::IsValidClassName(FClassName)) {
        FErrorString = QStringLiteral("Der Fensterklassenname \"%1\" ist ungültig.").arg(FClassName);
        return false;
    }
    const QString folder = WindowClasses::RuntimeFolder() + FClassName;
    if (!KnownFolders::MakeUserFolder(folder)) {
        FErrorString = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(folder);
        return false;
    }
    // FindWindows() reads the process number back from this file name.
    FSocketPath = folder + QLatin1Char('/') + QString::number(::getpid());
    // A socket left by an earlier process of the same number is stale.
    QLocalServer::removeServer(FSocketPath);
    FServer = std::make_unique<QLocalServer>();
    // The option takes effect only when set before listen().
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(FSocketPath)) {
        FErrorString = FServer->errorString();
        FServer.reset();
        return false;
    }
    connect(FServer.get(), &QLocalServer::newConnection, this, &TWindowClassServer::Accept);
    return true;
}

void TWindowClassServer::Accept()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        socket->setParent(this);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            // The disconnected handler is not connected yet, so the refused socket has to be
            // deleted here.
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Serve(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have arrived before readyRead was connected; without this call they would wait
        // until more data comes.
        Serve(socket);
    }
}

void TWindowClassServer::Serve(QLocalSocket *socket)
{
    // One read may hold several requests, and one request may take several reads. The header is
    // only peeked at until its data is complete: with a size of 100 nothing is consumed before 128
    // bytes are there.
    while (socket->bytesAvailable() >= WindowClasses::RequestHeaderSize) {
        TCopyDataMessage message;
        quint32 size = 0;
        if (!WindowClasses::DecodeRequestHeader(socket->peek(WindowClasses::RequestHeaderSize), message, size)) {
            // After a bad header the start of the next frame is unknown, so the connection is
            // given up.
            socket->abort();
            return;
        }
        if (socket->bytesAvailable() < WindowClasses::RequestHeaderSize + qint64(size))
            return; // the rest comes with the next read
        socket->skip(WindowClasses::RequestHeaderSize);
        message.Data = socket->read(size);
        // Without a handler the sender still gets a reply, with result 0. The handler runs
        // synchronously, so further requests on this socket wait for it.
        const qint64 result = OnMessage ? OnMessage(message) : 0;
        socket->write(WindowClasses::EncodeReply(result));
    }
}
