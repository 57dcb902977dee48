/*
 * Checks the update path from the version query through download and signature check to the start
 * of the installer, against a local HTTP server and with packages signed by the minisign tool.
 * Publish signs a package and puts it with its signature into the server's table, Download fetches
 * it, and the tests then read the hooked messages, the recorded program starts and the request
 * list. The server lives in the test's own thread, so it answers only while events are processed
 * there. The background worker that asks for a newer version is tested here too, partly without
 * server or minisign.
 */
#include "FrmProgressBarTCP.h"
#include "Kestrane.Tools.Viduzav.AfterLoading.Thread.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "SmartComps.h"
#include "WebUpdate.h"
#include "net/HttpClient.h"
#include "net/UpdateSignature.h"
#include "os/Registry.h"
#include "rtl/DateUtils.h"
#include "testing/RecordingShell.h"
#include "testing/SettingsSandbox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// A small update server on 127.0.0.1 at a free port: each path answers
// with its body, or breaks off, or stalls.
class TUpdateServer : public QObject
{
public:
    // Cut and Stall both announce 1000 bytes more than the body has. Cut then sends the first half
    // and closes, while Stall sends the headers alone and keeps the connection open. Missing is a
    // 404.
    enum TMode { Whole, Cut, Stall, Missing };
    struct TAnswer
    {
        QByteArray Body;
        // The default lets a test write an answer as just {"text"}.
        TMode Mode = Whole;
    };

    TUpdateServer()
    {
        // Port 0 lets the system choose, so Base() has to ask the socket which port it got.
        FServer.listen(QHostAddress::LocalHost, 0);
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = FServer.nextPendingConnection()) {
                // A pending connection belongs to the QTcpServer at first; from here on this
                // object owns the socket and deletes it.
                socket->setParent(this);
                // With the socket as context the connection ends when the socket is destroyed.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
            }
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()); }
    // The key is the path without its query. A path that is not in the table gets a 404, so
    // clearing the table makes the server refuse everything.
    QMap<QString, TAnswer> Paths;
    // Full targets with their query in order of arrival, refused ones included.
    QStringList Requests;

private:
    void Answer(QTcpSocket *socket)
    {
        // A request may arrive in several pieces, so they are collected per socket until the blank
        // line that ends the headers.
        FPending[socket] += socket->readAll();
        if (!FPending[socket].contains("\r\n\r\n"))
            return;
        // "GET /download/stable/version.php?v=6.0.0&f=0 HTTP/1.1" gives the second word as target,
        // and the part before the question mark is looked up in Paths.
        const QByteArray line = FPending[socket].left(FPending[socket].indexOf("\r\n"));
        const QString target = QString::fromLatin1(line.split(' ').value(1));
        Requests << target;
        const QString path = target.section(u'?', 0, 0);
        const TAnswer answer = Paths.value(path, TAnswer {QByteArray(), Missing});
        if (answer.Mode == Missing) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        // For the 92,000 bytes of Package, Cut announces 93,000, sends 46,000 and closes, so the
        // client can tell from the length that the body is incomplete.
        const qsizetype announced = answer.Body.size() + (answer.Mode == Whole ? 0 : 1000);
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(announced) +
                      "\r\nConnection: close\r\n\r\n");
        // A stalled server says what it will send and then sends nothing.
        if (answer.Mode == Stall)
            return;
        socket->write(answer.Mode == Whole ? answer.Body : answer.Body.left(answer.Body.size() / 2));
        socket->disconnectFromHost();
    }

    QTcpServer FServer;
    QMap<QTcpSocket *, QByteArray> FPending;
};

// A key pair of the minisign tool, made for the test.
struct TKeyPair
{
    // The bare key, without the comment line that stands above it in the .pub file.
    QString PublicKey;
    QString SecretFile;
};

// Gives each test its own sandbox, server and message list. If SetUp fails or skips, the body of
// the test does not run.
class WebUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FSandbox.IsValid());
        if (QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty())
            GTEST_SKIP() << "minisign is not installed";
        // Each message is recorded and answered at once. Queued answers are used up in order, and
        // OK is given when none is left.
        SetMsgDlgHook([this](const QString &text, TMsgDlgType, TMsgDlgButtons) {
            Messages << text;
            return Answers.isEmpty() ? int(mrOK) : Answers.takeFirst();
        });
        // A low limit for slow transfers, so that a stalled download gives up well within the 10
        // seconds the test allows. It holds only for calls that are handed Connection, which the
        // check on request and the worker are not.
        Connection.LowSpeedTime = 1;
        Connection.TotalTimeout = 20000;
    }
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { SetMsgDlgHook(nullptr); }

    // Lets minisign write a new key pair into the sandbox. -W makes a key without a password, as
    // nobody is there to type one.
    TKeyPair MakeKey(const QString &name)
    {
        TKeyPair pair;
        const QString pub = FSandbox.Path(name + QStringLiteral(".pub"));
        pair.SecretFile = FSandbox.Path(name + QStringLiteral(".key"));
        QProcess tool;
        tool.start(QStringLiteral("minisign"),
                   {QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"), pub, QStringLiteral("-s"),
                    pair.SecretFile});
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(tool.waitForFinished(10000));
        QFile file(pub);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The key is the last line. Without trimming first, the final line break would make the
        // last section empty.
        pair.PublicKey = QString::fromLatin1(file.readAll()).trimmed().section(u'\n', -1);
        return pair;
    }

    // The package signed with the key and the version in its trusted comment.
    void Publish(const QByteArray &package, const TKeyPair &key, const QString &version,
                 TUpdateServer::TMode mode = TUpdateServer::Whole)
    {
        // Written beside the temp folder, not in it, so that TempFolderEmpty sees only what the
        // download leaves.
        const QString file = FSandbox.Path(QStringLiteral("update.msi"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(package);
        out.close();
        QProcess tool;
        // The signature also covers the trusted comment, so the version in it is as protected as
        // the package. For 6.0.1 it reads "version:6.0.1 channel:stable".
        tool.start(QStringLiteral("minisign"),
                   {QStringLiteral("-S"), QStringLiteral("-s"), key.SecretFile, QStringLiteral("-m"), file,
                    QStringLiteral("-t"), QStringLiteral("version:") + version + QStringLiteral(" channel:stable")});
        ASSERT_TRUE(tool.waitForFinished(10000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        QFile signature(file + QStringLiteral(".minisig"));
        ASSERT_TRUE(signature.open(QIODevice::ReadOnly));
        // The mode applies to the package alone; its signature is always sent whole.
        Server.Paths[WebUpdate::PackagePath] = {package, mode};
        Server.Paths[WebUpdate::PackagePath + QStringLiteral(".minisig")] = {signature.readAll(), TUpdateServer::Whole};
        // The server holds both in memory, so the files are no longer needed.
        QFile::remove(file);
        QFile::remove(file + QStringLiteral(".minisig"));
    }

    bool Download(QString &fileName)
    {
        return WebUpdate::DownloadUpdateFile(nullptr, Server.Base(), WebUpdate::PackagePath, fileName, Connection);
    }

    // Nothing of a download is left in the temporary folder.
    bool TempFolderEmpty() const
    {
        // Subfolders count as well: a download makes a folder of its own, and that has to go
        // together with the file.
        return QDir(FSandbox.Path(QStringLiteral("temp"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Declared first, so it is made before the other members and destroyed after them.
    TSettingsSandbox FSandbox;
    TUpdateServer Server;
    TRecordingShell Shell;
    WebUpdate::TUpdateConnection Connection;
    QStringList Messages;
    QList<int> Answers;
    // 23 bytes repeated 4000 times, 92,000 bytes in all.
    const QByteArray Package = QByteArray("the program's package, ").repeated(4000);
};

} // namespace

TEST_F(WebUpdateTest, AGoodPackageIsHandedToTheInstallerOnceTheProgramHasClosed)
{
    const TKeyPair release = MakeKey(QStringLiteral("release"));
    // The installed version is 6.0.0 in these tests, so 6.0.1 counts as newer.
    Publish(Package, release, QStringLiteral("6.0.1"));
    QString fileName;
    ASSERT_TRUE(Download(fileName)) << Messages.join(u'\n').toStdString();
    EXPECT_TRUE(fileName.startsWith(FSandbox.Path(QStringLiteral("temp"))));
    EXPECT_EQ(QFileInfo(fileName).fileName(), QStringLiteral("update.msi"));
    // The folder is the download's own, for the user alone.
    EXPECT_EQ(QFileInfo(QFileInfo(fileName).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    bool asked = false;
    // The callback asks the program to close, and its result says whether it did. It has to run
    // before the installer is started.
    EXPECT_TRUE(WebUpdate::InstallUpdatePackage(
        fileName,
        [&] {
            asked = true;
            // Nothing starts before the program has ended.
            EXPECT_TRUE(Shell.Started.isEmpty());
            return true;
        },
        release.PublicKey));
    EXPECT_TRUE(asked) << Messages.join(u"\n").toStdString();
    ASSERT_EQ(Shell.Started.size(), 1);
    EXPECT_EQ(Shell.Started[0].Program, QStringLiteral("xdg-open"));
    EXPECT_EQ(Shell.Started[0].Arguments, QStringList {fileName});
    // After a successful hand-over the file must still be there, unlike after a refusal, because
    // the installer has yet to read it.
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Package);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    EXPECT_TRUE(Server.Requests.contains(WebUpdate::PackagePath));
}

TEST_F(WebUpdateTest, ARefusedPackageIsDeletedAndNothingIsStarted)
{
    const TKeyPair release = MakeKey(QStringLiteral("release"));
    const TKeyPair other = MakeKey(QStringLiteral("other"));
    struct TCase
    {
        const char *Name;
        // Inside the lambdas below, Publish means the fixture's method and not this member.
        std::function<void()> Publish;
        const char *Reason;
    };
    // In the first two cases 6.0.1 is new enough, so only the signature or the key can be the
    // cause. The three version cases are signed correctly with the right key and can fail only on
    // comparison with 6.0.0.
    const TCase cases[] = {
        {"bad signature",
         [&] {
             Publish(Package, release, QStringLiteral("6.0.1"));
             // Changes an "r" in the fifth repetition (100 = 4 * 23 + 8) and keeps the length, so
             // the download succeeds and only the signature can show the damage.
             Server.Paths[WebUpdate::PackagePath].Body[100] = 'X';
         },
         "Die Signatur passt nicht zur heruntergeladenen Aktualisierung."},
        {"wrong key", [&] { Publish(Package, other, QStringLiteral("6.0.1")); },
         "Die Aktualisierung ist nicht mit dem Schlüssel von Kestrane signiert."},
        {"older version", [&] { Publish(Package, release, QStringLiteral("5.9.9")); },
         "Die Version 5.9.9 der Aktualisierung ist nicht neuer als die installierte Version 6.0.0."},
        {"same version", [&] { Publish(Package, release, QStringLiteral("6.0.0")); },
         "Die Version 6.0.0 der Aktualisierung ist nicht neuer als die installierte Version 6.0.0."},
        {"no version", [&] { Publish(Package, release, QStringLiteral("")); },
         "Die Version ? der Aktualisierung ist nicht neuer als die installierte Version 6.0.0."},
        {"damaged signature",
         [&] {
             Publish(Package, release, QStringLiteral("6.0.1"));
             // The Base64 line of a minisign signature alone has 100 characters, so 60 bytes
             // cannot hold it. The server announces the shortened length, and the transfer itself
             // is complete.
             Server.Paths[WebUpdate::PackagePath + QStringLiteral(".minisig")].Body.truncate(60);
         },
         "Die Signatur der Aktualisierung ist beschädigt."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.clear();
        c.Publish();
        QString fileName;
        // The download does not judge the package; the refusal comes from InstallUpdatePackage.
        ASSERT_TRUE(Download(fileName));
        bool asked = false;
        EXPECT_FALSE(WebUpdate::InstallUpdatePackage(
            fileName,
            [&] {
                asked = true;
                return true;
            },
            release.PublicKey));
        // Signature and version are checked before the program is asked to close, so a bad package
        // never costs the user the open session.
        EXPECT_FALSE(asked);
        EXPECT_TRUE(Shell.Started.isEmpty());
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(
            Messages[0].startsWith(QStringLiteral("Die heruntergeladene Aktualisierung wird nicht installiert:")));
        EXPECT_TRUE(TempFolderEmpty());
    }
    // The program's own key refuses a package signed for the test.
    Publish(Package, release, QStringLiteral("6.0.1"));
    QString fileName;
    ASSERT_TRUE(Download(fileName));
    EXPECT_FALSE(WebUpdate::InstallUpdatePackage(fileName, [] { return true; }));
    EXPECT_TRUE(TempFolderEmpty());
}

// Both ways of breaking off must end in the same message, an empty file name and an empty temp
// folder.
TEST_F(WebUpdateTest, ACutOrStalledDownloadIsToldAndLeavesNothingBehind)
{
    const TKeyPair release = MakeKey(QStringLiteral("release"));
    for (TUpdateServer::TMode mode : {TUpdateServer::Cut, TUpdateServer::Stall}) {
        SCOPED_TRACE(int(mode));
        Messages.clear();
        Publish(Package, release, QStringLiteral("6.0.1"), mode);
        QElapsedTimer clock;
        clock.start();
        QString fileName;
        EXPECT_FALSE(Download(fileName));
        // Matters for Stall, where no closed connection tells the client to stop waiting.
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_TRUE(fileName.isEmpty());
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Der Webserver 127.0.0.1 kann nicht erreicht werden.")));
        EXPECT_TRUE(TempFolderEmpty());
    }
    // A package the server does not have.
    Messages.clear();
    // Now each path gives a 404. The server was reached this time, so the message is a different
    // one.
    Server.Paths.clear();
    QString fileName;
    EXPECT_FALSE(Download(fileName));
    EXPECT_EQ(Messages, QStringList {QStringLiteral("Es trat ein Fehler beim Herunterladen der Aktualisierung auf.")});
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(WebUpdateTest, AProgramThatStaysOpenGetsNoInstaller)
{
    const TKeyPair release = MakeKey(QStringLiteral("release"));
    Publish(Package, release, QStringLiteral("6.0.1"));
    QString fileName;
    ASSERT_TRUE(Download(fileName));
    // The package is valid and its key fits; the refusal to close alone stops the installer, and
    // the download is deleted all the same.
    EXPECT_FALSE(WebUpdate::InstallUpdatePackage(
        fileName, [] { return false; }, release.PublicKey));
    EXPECT_TRUE(Shell.Started.isEmpty());
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(WebUpdateTest, TheVersionAnswerGivesVersionDateAndChannel)
{
    // Version and date stand on a line each, and CR LF is accepted. The third line, the channel,
    // is left out here and is then taken as "stable".
    Server.Paths[WebUpdate::VersionPath] = {"6.0.1\r\n01.10.2023\r\n"};
    QString version, date, channel;
    // The last argument chooses how a failure is told: true shows a message and returns false,
    // false throws, as the end of this test shows.
    ASSERT_TRUE(WebUpdate::GetUpdateVersionInfo(Server.Base(), WebUpdate::VersionQuery(0), version, date, channel,
                                                Connection, true));
    EXPECT_EQ(version, QStringLiteral("6.0.1"));
    EXPECT_EQ(date, QStringLiteral("01.10.2023"));
    EXPECT_EQ(channel, QStringLiteral("stable"));
    // The query carries the installed version as v and the number given to VersionQuery as f.
    EXPECT_EQ(Server.Requests.last(), QStringLiteral("/download/stable/version.php?v=6.0.0&f=0"));
    // Too short an answer, and a refusing server.
    Server.Paths[WebUpdate::VersionPath] = {"6.0.1\n"};
    EXPECT_FALSE(WebUpdate::GetUpdateVersionInfo(Server.Base(), WebUpdate::VersionQuery(2), version, date, channel,
                                                 Connection, true));
    EXPECT_TRUE(Messages.last().startsWith(QStringLiteral("Der Webserver 127.0.0.1 kann nicht erreicht werden.")));
    Server.Paths.clear();
    EXPECT_FALSE(WebUpdate::GetUpdateVersionInfo(Server.Base(), WebUpdate::VersionQuery(2), version, date, channel,
                                                 Connection, true));
    EXPECT_EQ(Messages.last(), QStringLiteral("Herunterladen der Aktualisierung ist nicht erlaubt."));
    EXPECT_THROW(WebUpdate::GetUpdateVersionInfo(Server.Base(), WebUpdate::VersionQuery(2), version, date, channel,
                                                 Connection, false),
                 std::exception);
}

TEST_F(WebUpdateTest, TheCheckOnRequestTellsTheAnswerOrOffersTheUpdate)
{
    // The check on request takes no address as argument; it finds the server through this setting.
    SettingsStore()->WriteString(Options::Section, WebUpdate::BaseAddressKey, Server.Base());
    struct TCase
    {
        const char *Answer;
        const char *Message;
    };
    // A dash in place of the version means that there is no update. The other two answers are an
    // equal and a higher version than 6.0.0.
    const TCase cases[] = {
        {"-\n-\n", "Es ist keine Aktualisierung von Kestrane Viduzav ist vorhanden."},
        {"6.0.0\n01.09.2023\n", "Diese Version 6.0.0 von Kestrane Viduzav ist aktuell."},
        {"6.1.0\n01.12.2023\nstable\n",
         "Auf diesem Rechner ist derzeit die Version 6.0.0 vom 01.09.2023 von Kestrane "
         "Viduzav installiert.||Es existiert eine neuere Version 6.1.0 vom 01.12.2023"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Answer);
        Messages.clear();
        Server.Paths[WebUpdate::VersionPath] = {c.Answer};
        // Set anew in each round, for exactly one message. Only in the last case does it answer a
        // question, and No must end the check before the save question.
        Answers = {mrNo};
        bool saveAsked = false;
        WebUpdate::CheckForUpdatesOnRequest(
            nullptr,
            [&] {
                saveAsked = true;
                return true;
            },
            [] { return true; });
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].startsWith(QString::fromUtf8(c.Message))) << Messages[0].toStdString();
        EXPECT_FALSE(saveAsked);
    }
    // Yes, but the save question is cancelled: nothing is downloaded.
    Answers = {mrYes};
    // Emptied so that the check below sees only the requests of this run.
    Server.Requests.clear();
    WebUpdate::CheckForUpdatesOnRequest(
        nullptr, [] { return false; }, [] { return true; });
    EXPECT_FALSE(Server.Requests.contains(WebUpdate::PackagePath));
    EXPECT_TRUE(Shell.Started.isEmpty());
}

TEST(AfterLoadingThread, ChecksAsOftenAsTheIntervalSays)
{
    // A TDateTime counts days, so 0.5 is noon. The time of day must survive the calculation.
    const TDateTime march1 = EncodeDate(2031, 3, 1) + 0.5;
    // 1 is a day, 2 a week and 3 a month, where January 31 becomes February 28 because 2031 is no
    // leap year. 4 gives the last date itself, so a check is due at each start, and an unknown 7
    // gives 0.
    EXPECT_EQ(TAfterLoadingThread::NextCheck(1, march1), march1 + 1);
    EXPECT_EQ(TAfterLoadingThread::NextCheck(2, march1), EncodeDate(2031, 3, 8) + 0.5);
    EXPECT_EQ(TAfterLoadingThread::NextCheck(3, EncodeDate(2031, 1, 31)), EncodeDate(2031, 2, 28));
    EXPECT_EQ(TAfterLoadingThread::NextCheck(4, march1), march1);
    EXPECT_EQ(TAfterLoadingThread::NextCheck(7, march1), 0);
}

TEST(AfterLoadingThread, AnIntervalOfZeroAsksNothingAndAStopEndsThePause)
{
    TSettingsSandbox sandbox;
    SettingsStore()->WriteInteger(Options::Section, Options::StartCheckUpdatesInterval, 0);
    bool found = false;
    {
        TAfterLoadingThread worker([&](const QString &, const QString &) { found = true; });
        worker.Start();
        // Blocking is fine here, as no server in this thread has to answer.
        worker.WaitFor();
        EXPECT_TRUE(worker.Finished());
    }
    SettingsStore()->WriteInteger(Options::Section, Options::StartCheckUpdatesInterval, 4);
    // StartDelay keeps its default, so Terminate has to cut the pause short for WaitFor to return
    // within the second.
    TAfterLoadingThread worker([&](const QString &, const QString &) { found = true; });
    worker.Start();
    QElapsedTimer clock;
    clock.start();
    worker.Terminate();
    worker.WaitFor();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(found);
    // The 1 is the default passed in, so reading it back means that no date was stored.
    EXPECT_EQ(SettingsStore()->ReadDate(Options::Section, Options::StartCheckUpdatesLastDate, 1), 1);
}

namespace {

// Lets the test server answer while the worker runs.
void RunUntilFinished(TAfterLoadingThread &worker, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // WaitFor would block the thread the server lives in, and the worker would wait for an answer
    // that cannot come. The time limit keeps a hanging worker from hanging the test.
    while (!worker.Finished() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST_F(WebUpdateTest, TheAfterLoadingWorkerHandsANewerVersionToTheWindow)
{
    SettingsStore()->WriteString(Options::Section, WebUpdate::BaseAddressKey, Server.Base());
    // Weekly, but with no last date stored yet, so the check is due at once.
    SettingsStore()->WriteInteger(Options::Section, Options::StartCheckUpdatesInterval, 2);
    Server.Paths[WebUpdate::VersionPath] = {"6.0.1\n01.10.2023\n"};
    QStringList found;
    TAfterLoadingThread worker([&](const QString &version, const QString &date) { found << version << date; });
    // Without the pause the query starts right away.
    worker.StartDelay = 0;
    worker.Start();
    RunUntilFinished(worker, 10000);
    ASSERT_TRUE(worker.Finished());
    EXPECT_EQ(found, (QStringList {QStringLiteral("6.0.1"), QStringLiteral("01.10.2023")}));
    // Comparing the whole list also proves that there was just one request. f repeats the interval
    // from the settings.
    EXPECT_EQ(Server.Requests, QStringList {QStringLiteral("/download/stable/version.php?v=6.0.0&f=2")});
    // Above the default of 1 only if the worker stored the date of its check.
    EXPECT_GT(SettingsStore()->ReadDate(Options::Section, Options::StartCheckUpdatesLastDate, 1), 1);
}

TEST_F(WebUpdateTest, StoppingTheWorkerEndsAStalledQueryAndKeepsTheLastDate)
{
    SettingsStore()->WriteString(Options::Section, WebUpdate::BaseAddressKey, Server.Base());
    SettingsStore()->WriteInteger(Options::Section, Options::StartCheckUpdatesInterval, 4);
    Server.Paths[WebUpdate::VersionPath] = {"6.0.1\n01.10.2023\n", TUpdateServer::Stall};
    TAfterLoadingThread worker([](const QString &, const QString &) {});
    worker.StartDelay = 0;
    worker.Start();
    // Until the request has reached the server.
    QElapsedTimer clock;
    clock.start();
    // A Terminate before this point could stop the worker before it asks, and the stalled query
    // would not be tested.
    while (Server.Requests.isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(Server.Requests.isEmpty());
    // Measures the stop alone, without the time the request took to arrive.
    clock.restart();
    worker.Terminate();
    RunUntilFinished(worker, 5000);
    EXPECT_TRUE(worker.Finished());
    EXPECT_LT(clock.elapsed(), 900);
    // A query that was broken off does not count as a check, so no date is stored.
    EXPECT_EQ(SettingsStore()->ReadDate(Options::Section, Options::StartCheckUpdatesLastDate, 1), 1);
}

TEST_F(WebUpdateTest, CredentialsAreNeverSentOverAPlainAddress)
{
    Server.Paths[WebUpdate::VersionPath] = {"6.0.1\n01.10.2023\n"};
    Connection.User = QStringLiteral("kunde");
    Connection.Password = QStringLiteral("geheim");
    QString version, date, channel;
    EXPECT_FALSE(WebUpdate::GetUpdateVersionInfo(Server.Base(), WebUpdate::VersionQuery(0), version, date, channel,
                                                 Connection, true));
    // The server notices a connection only when events are processed. Without this line the list
    // could be empty just because nobody had looked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Server.Requests.isEmpty());
    ASSERT_EQ(Messages.size(), 1);
    QString fileName;
    // The download must hold back the credentials in the same way as the version query.
    EXPECT_FALSE(Download(fileName));
    EXPECT_TRUE(Server.Requests.isEmpty());
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(WebUpdateTest, TheProgressWindowFollowsTheBytesReceived)
{
    Server.Paths[WebUpdate::PackagePath] = {Package};
    THttpRequest request;
    request.Url = Server.Base() + WebUpdate::PackagePath;
    QByteArray body;
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    THttpTransfer transfer(request, &buffer);
    // Tied to the transfer before Run, so that the window gets the progress from the beginning.
    TProgessDialogTCP dialog(nullptr, QStringLiteral("Aktualisierung wird heruntergeladen..."), &transfer);
    ASSERT_NE(dialog.FormProgressBar(), nullptr);
    // The size is unknown until the server has announced it.
    EXPECT_EQ(dialog.MaxValue(), 0);
    // Returns when the transfer is done. It has to process events meanwhile, since the server
    // answers in this same thread.
    transfer.Run();
    EXPECT_EQ(body, Package);
    EXPECT_EQ(dialog.MaxValue(), Package.size());
    EXPECT_EQ(dialog.Value(), Package.size());
}
