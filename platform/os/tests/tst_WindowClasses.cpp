#include "os/WindowClasses.h"

#include "testing/SettingsSandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A program that announces a class, with its own event loop.
class TAnnouncingProgram : public QThread
{
public:
    explicit TAnnouncingProgram(QString className) : FClassName(std::move(className)) {}
    ~TAnnouncingProgram() override
    {
        quit();
        wait();
    }
    // Starts the program and returns the path of its socket (empty when it
    // could not listen).
    QString Announce()
    {
        start();
        FReady.acquire();
        return FSocketPath;
    }
    std::atomic<int> Messages {0};
    TCopyDataMessage Last;
    // What the program answers, on its own thread; set before Announce.
    std::function<qint64(const TCopyDataMessage &message)> Answer = [](const TCopyDataMessage &message) {
        return qint64(message.Data.size()) + 1000;
    };

protected:
    void run() override
    {
        TWindowClassServer server(FClassName);
        server.OnMessage = [this](const TCopyDataMessage &message) {
            Last = message;
            ++Messages;
            return Answer(message);
        };
        if (server.Listen())
            FSocketPath = server.SocketPath();
        FReady.release();
        exec();
    }

private:
    QString FClassName;
    QString FSocketPath;
    QSemaphore FReady;
};

// A socket file nobody listens on any more, as a program that ended
// without cleaning up leaves it.
void LeaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_LT(size_t(encoded.size()), sizeof address.sun_path);
    memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

} // namespace

TEST(WindowClasses, AnAnnouncedWindowIsFoundAndAnswersItsMessages)
{
    TSettingsSandbox sandbox;
    TAnnouncingProgram program(QStringLiteral("TFormCenterMain"));
    const QString socketPath = program.Announce();
    ASSERT_FALSE(socketPath.isEmpty());
    EXPECT_EQ(QFileInfo(socketPath).absolutePath(), sandbox.Path(QStringLiteral("windows/TFormCenterMain")));
    // Only the user enters the class folder (user, group and other bits).
    EXPECT_EQ(QFile::permissions(QFileInfo(socketPath).absolutePath()) & 0x0777, 0x0700);

    // The class compares without regard to case; other classes are not found.
    const QList<TWindowHandle> windows = WindowClasses::FindWindows(QStringLiteral("tformcentermain"));
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].SocketPath, socketPath);
    EXPECT_EQ(windows[0].ProcessId, qint64(::getpid()));
    EXPECT_TRUE(WindowClasses::FindWindows(QStringLiteral("TFormOther")).isEmpty());
    EXPECT_TRUE(WindowClasses::FindWindows(QStringLiteral("../windows")).isEmpty());

    TCopyDataMessage message;
    message.WParam = 4711;
    message.DwData = 7;
    message.Data = QByteArray("TEXT\0", 5);
    EXPECT_EQ(WindowClasses::SendCopyData(windows[0], message, 2000), 1005);
    EXPECT_EQ(program.Messages, 1);
    EXPECT_EQ(program.Last.Msg, WM_COPYDATA);
    EXPECT_EQ(program.Last.WParam, 4711);
    EXPECT_EQ(program.Last.DwData, 7u);
    EXPECT_EQ(program.Last.Data, message.Data);
}

TEST(WindowClasses, StaleSocketsAndOtherFilesAreNoWindows)
{
    TSettingsSandbox sandbox;
    const QString folder = sandbox.Path(QStringLiteral("windows/TFormCenterMain/"));
    ASSERT_TRUE(QDir().mkpath(folder));
    LeaveStaleSocket(folder + QStringLiteral("999999"));
    QFile plain(folder + QStringLiteral("999998"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(WindowClasses::FindWindows(QStringLiteral("TFormCenterMain")).isEmpty());
    EXPECT_LT(clock.elapsed(), 500); // a refusal ends the attempt at once

    // A send to a window that went away meanwhile has no answer.
    const TWindowHandle gone {QStringLiteral("TFormCenterMain"), folder + QStringLiteral("999999"), 999999};
    EXPECT_FALSE(WindowClasses::SendCopyData(gone, TCopyDataMessage(), 500));
}

TEST(WindowClasses, FramesAreCheckedBeforeTheyAreTrusted)
{
    TCopyDataMessage message;
    message.Msg = WM_COPYDATA;
    message.WParam = -3;
    message.DwData = 0xFFFFFFFFFFull;
    message.Data = "abc";
    const QByteArray frame = WindowClasses::EncodeRequest(message);
    ASSERT_EQ(frame.size(), WindowClasses::RequestHeaderSize + 3);
    TCopyDataMessage read;
    quint32 size = 0;
    ASSERT_TRUE(WindowClasses::DecodeRequestHeader(frame.left(WindowClasses::RequestHeaderSize), read, size));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(read.WParam, -3);
    EXPECT_EQ(read.DwData, 0xFFFFFFFFFFull);

    QByteArray huge = frame.left(WindowClasses::RequestHeaderSize);
    huge[24] = char(0xFF);
    huge[27] = char(0x7F); // about 2 GB announced
    EXPECT_FALSE(WindowClasses::DecodeRequestHeader(huge, read, size));
    EXPECT_FALSE(WindowClasses::DecodeRequestHeader(frame.left(10), read, size));

    qint64 result = 0;
    EXPECT_TRUE(WindowClasses::DecodeReply(WindowClasses::EncodeReply(-42), result));
    EXPECT_EQ(result, -42);
    EXPECT_FALSE(WindowClasses::DecodeReply(WindowClasses::EncodeReply(1) + 'x', result));
    EXPECT_FALSE(WindowClasses::DecodeReply("KVCX12345678", result));
}

TEST(WindowClasses, TheSendersOwnWorkRunsWhileTheReceiverWorksOnTheMessage)
{
    TSettingsSandbox sandbox;
    TAnnouncingProgram program(QStringLiteral("TFormCenterMain"));
    // The receiver answers only once the sender's work has run: were that
    // work run after the wait for the answer, the send would time out.
    QSemaphore senderWorked;
    program.Answer = [&](const TCopyDataMessage &) { return senderWorked.tryAcquire(1, 5000) ? 7 : -1; };
    ASSERT_FALSE(program.Announce().isEmpty());
    const QList<TWindowHandle> windows = WindowClasses::FindWindows(QStringLiteral("TFormCenterMain"));
    ASSERT_EQ(windows.size(), 1);
    int runs = 0;
    const auto work = [&] {
        ++runs;
        senderWorked.release();
    };
    EXPECT_EQ(WindowClasses::SendCopyData(windows[0], TCopyDataMessage(), 2000, {}, work), 7);
    EXPECT_EQ(runs, 1);

    // A window that is gone is handed nothing, and nothing runs.
    const TWindowHandle gone {QStringLiteral("TFormCenterMain"), windows[0].SocketPath + QStringLiteral("0"), 1};
    EXPECT_FALSE(WindowClasses::SendCopyData(gone, TCopyDataMessage(), 500, {}, work));
    EXPECT_EQ(runs, 1);
}
