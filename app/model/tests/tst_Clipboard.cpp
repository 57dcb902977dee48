#include "Kestrane.Tools.Viduzav.Clipboard.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "os/Clipboard.h"
#include "rtl/Classes.h"
#include "testing/ExceptionText.h"
#include "testing/StreamBytes.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// Entries that use every stored field: owners, every kind of text, an
// attribute list, a selection mark, texts with line breaks and characters
// outside Latin-1, and one long text.
void FillEntries(TMinutesItemsList &items)
{
    TMinutesItem *area = items.Add();
    area->SetKind(ikHeadline1);
    area->SetNumber(QStringLiteral("1"));
    area->SetText(QStringLiteral("Bereich Straße & Öl"));
    TMinutesItem *task = items.Add();
    task->SetKind(ikTask);
    task->SetNumber(QStringLiteral("1.1"));
    task->SetOwner(QStringLiteral("AB, CD"));
    task->SetText(QStringLiteral("Angebot einholen\r\nzweite Zeile ✓"));
    task->SetDueDate(QStringLiteral("nächste Woche"));
    task->SetStatus(QStringLiteral("offen"));
    task->SetSelected(true);
    task->Attributes().Add(QStringLiteral("TaskLink=42"));
    task->Attributes().Add(QStringLiteral("Farbe=rot"));
    TMinutesItem *finding = items.Add();
    finding->SetKind(ikFinding);
    finding->SetText(QString(5000, QLatin1Char('x')));
    items.Add(); // an empty entry travels too
}

// Every stored field of every entry, comparable in one assertion.
QList<QStringList> FieldsOf(const TMinutesItemsList &items)
{
    QList<QStringList> result;
    for (int i = 0; i < items.Count(); ++i) {
        const TMinutesItem *e = items[i];
        result.append({e->Owner(), e->Kind(), e->Number(), e->GUID(), e->Text(), e->DueDate(), e->Status(),
                       e->Attributes().Lines().join(u'|'), e->Selected() ? QStringLiteral("selected") : QString()});
    }
    return result;
}

QString MimeType() { return Clipboard::FormatMimeType(CF_KESTRANE_VIDUZAV); }

void PutOnClipboard(const QByteArray &bytes)
{
    auto content = new QMimeData;
    content->setData(MimeType(), bytes);
    QGuiApplication::clipboard()->setMimeData(content);
}

} // namespace

TEST(ViduzavClipboard, TheFormatIsTheProgramsOwnName)
{
    EXPECT_GE(CF_KESTRANE_VIDUZAV, Clipboard::FirstPrivateFormat);
    EXPECT_EQ(Clipboard::RegisterClipboardFormat(QStringLiteral("Kestrane - Viduzav")), CF_KESTRANE_VIDUZAV);
    EXPECT_EQ(MimeType(), QStringLiteral("application/x-kestrane-viduzav"));
}

TEST(ViduzavClipboard, CopiedEntriesAreTheOnlyContentAndComeBackWhole)
{
    TMinutesItemsList copied;
    FillEntries(copied);
    QGuiApplication::clipboard()->setText(QStringLiteral("older text"));
    CopyItemsToClipboard(copied);

    const QMimeData *content = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->formats(), QStringList {MimeType()});
    EXPECT_FALSE(Clipboard::HasText());
    EXPECT_EQ(content->data(MimeType()), SavedBytes(copied));

    TMinutesItemsList pasted;
    pasted.Add()->SetText(QStringLiteral("replaced"));
    ASSERT_TRUE(PasteItemsFromClipboard(pasted));
    EXPECT_EQ(FieldsOf(pasted), FieldsOf(copied));
}

TEST(ViduzavClipboard, OneEntryKeepsItsIdentity)
{
    TMinutesItemsList one;
    TMinutesItem *entry = one.Add();
    entry->SetKind(ikDecision);
    entry->SetText(QStringLiteral("beschlossen"));
    entry->SetSelected(true);
    entry->Attributes().Add(QStringLiteral("A=1"));
    CopyItemsToClipboard(one);
    TMinutesItemsList pasted;
    ASSERT_TRUE(PasteItemsFromClipboard(pasted));
    ASSERT_EQ(pasted.Count(), 1);
    EXPECT_EQ(pasted[0]->GUID(), entry->GUID());
    EXPECT_EQ(FieldsOf(pasted), FieldsOf(one));
}

TEST(ViduzavClipboard, WithoutTheFormatNothingIsPasted)
{
    TMinutesItemsList list;
    list.Add()->SetText(QStringLiteral("bleibt"));
    QGuiApplication::clipboard()->setText(QStringLiteral("nur Text"));
    EXPECT_FALSE(Clipboard::HasFormat(CF_KESTRANE_VIDUZAV));
    EXPECT_FALSE(PasteItemsFromClipboard(list));
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(PasteItemsFromClipboard(list));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Text(), QStringLiteral("bleibt"));
}

TEST(ViduzavClipboard, BytesAfterTheStreamAreIgnored)
{
    TMinutesItemsList copied;
    FillEntries(copied);
    PutOnClipboard(SavedBytes(copied) + QByteArray(100, '\xCC'));
    TMinutesItemsList pasted;
    ASSERT_TRUE(PasteItemsFromClipboard(pasted));
    EXPECT_EQ(FieldsOf(pasted), FieldsOf(copied));
}

// Data under our format may come from anywhere: what is not an item list
// raises the reader's error and pastes nothing.
TEST(ViduzavClipboard, ADamagedOrForeignPayloadChangesNothing)
{
    TMinutesItemsList source;
    FillEntries(source);
    const QByteArray good = SavedBytes(source);
    QByteArray hugeCount = good;
    hugeCount[19] = '\x7F'; // the count's high byte: two billion entries in a few bytes

    const struct
    {
        const char *Name;
        QByteArray Bytes;
        const char *Error;
        // clang-format off
    } cases[] = {
        {"empty", QByteArray(), "EReadError"},
        {"text", QByteArray("Hallo, Welt"), "EStreamError"},
        {"cut", good.left(good.size() / 2), "EReadError"},
        {"count beyond the bytes", hugeCount, "EReadError"},
        {"newer version", QByteArray::fromHex("012004000000") + QByteArray::fromHex("09000000"), "EStreamOutdatedException"},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        PutOnClipboard(c.Bytes);
        TMinutesItemsList list;
        list.Add()->SetText(QStringLiteral("bleibt"));
        const QString message = MessageOf([&] { PasteItemsFromClipboard(list); });
        EXPECT_TRUE(message.startsWith(QLatin1String(c.Error))) << message.toStdString();
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list[0]->Text(), QStringLiteral("bleibt"));
    }
}

// ---- Between two running programs -------------------------------------------
//
// The offscreen platform's clipboard lives inside one process, so this test
// starts an X server of its own and runs this test program twice more on it:
// once to copy, staying alive to serve the clipboard as X requires, and once
// to paste and write what it got to a file.

namespace {

const char *const PeerRole = "KV_CLIPBOARD_PEER";
const char *const PeerFile = "KV_CLIPBOARD_PEER_FILE";

// Starts Xvfb on a free display; the display's name, or empty when it did
// not start.
QString StartXServer(QProcess &server)
{
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24")});
    if (!server.waitForStarted(5000))
        return QString();
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.contains('\n') && clock.elapsed() < 10000 && server.state() == QProcess::Running) {
        server.waitForReadyRead(500);
        number += server.readAllStandardOutput();
    }
    number = number.trimmed();
    return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
}

void StartPeer(QProcess &peer, const QString &display, const char *role, const QString &file = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QString::fromLatin1(PeerRole), QString::fromLatin1(role));
    env.insert(QString::fromLatin1(PeerFile), file);
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=ViduzavClipboardPeer.DISABLED_") + QString::fromLatin1(role)});
}

void Stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

TEST(ViduzavClipboard, EntriesTravelToAnotherRunningProgram)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QProcess server;
    const QString display = StartXServer(server);
    if (display.isEmpty()) {
        Stop(server);
        GTEST_SKIP() << "Xvfb did not start";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("pasted.bin"));

    QProcess copier;
    StartPeer(copier, display, "Copy");
    QByteArray copierOutput;
    QElapsedTimer clock;
    clock.start();
    while (!copierOutput.contains("copied") && clock.elapsed() < 20000 && copier.state() != QProcess::NotRunning) {
        copier.waitForReadyRead(500);
        copierOutput += copier.readAll();
    }
    ASSERT_TRUE(copierOutput.contains("copied")) << copierOutput.toStdString();

    QProcess paster;
    StartPeer(paster, display, "Paste", file);
    const bool pasted = paster.waitForFinished(30000);
    const QByteArray pasterOutput = paster.readAll();
    copier.write("done\n");
    copier.waitForFinished(10000);
    Stop(paster);
    Stop(copier);
    Stop(server);
    ASSERT_TRUE(pasted && paster.exitCode() == 0) << pasterOutput.toStdString();

    QFile result(file);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << pasterOutput.toStdString();
    TMinutesItemsList received, expected;
    LoadBytes(received, result.readAll());
    FillEntries(expected);
    // The copier's GUIDs were made in its own process: compare them apart.
    QList<QStringList> got = FieldsOf(received), want = FieldsOf(expected);
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i][3].size(), 38) << "entry " << i;
        got[i][3].clear();
        want[i][3].clear();
    }
    EXPECT_EQ(got, want);
    const QByteArray guids = copierOutput.mid(copierOutput.indexOf("copied") + 6).trimmed();
    QStringList receivedGuids;
    for (int i = 0; i < received.Count(); ++i)
        receivedGuids.append(received[i]->GUID());
    EXPECT_EQ(QString::fromLatin1(guids).split(u' ').mid(0, received.Count()), receivedGuids);
}

// The copying side: puts the entries on the clipboard, names their GUIDs and
// serves the clipboard until told that the paste is done.
TEST(ViduzavClipboardPeer, DISABLED_Copy)
{
    ASSERT_EQ(qgetenv(PeerRole), "Copy");
    TMinutesItemsList items;
    FillEntries(items);
    CopyItemsToClipboard(items);
    QStringList guids;
    for (int i = 0; i < items.Count(); ++i)
        guids.append(items[i]->GUID());
    std::printf("copied %s\n", qPrintable(guids.join(u' ')));
    std::fflush(stdout);
    QFile input;
    ASSERT_TRUE(input.open(stdin, QIODevice::ReadOnly));
    QElapsedTimer clock;
    clock.start();
    // stdin is read in a thread so the event loop keeps answering requests.
    std::atomic<bool> done {false};
    std::unique_ptr<QThread> reader(QThread::create([&] {
        input.readLine();
        done = true;
    }));
    reader->start();
    while (!done && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!done)
        reader->terminate();
    reader->wait();
}

// The pasting side: writes what it pasted to the file it was given.
TEST(ViduzavClipboardPeer, DISABLED_Paste)
{
    ASSERT_EQ(qgetenv(PeerRole), "Paste");
    TMinutesItemsList items;
    ASSERT_TRUE(PasteItemsFromClipboard(items));
    QFile file(qEnvironmentVariable(PeerFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SavedBytes(items));
}
