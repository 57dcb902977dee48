/*
 * Checks what happens to a mail or a task request on a desktop where the mail client is started as
 * a program: the message is written to the outbox folder as a file, its attachments are copied
 * beside it, and the client is started with an argument list. The fixture points the settings at a
 * sandbox, and a recording shell keeps each start instead of running it, so a test compares the
 * files on disk with the recorded arguments.
 */
#include "OutlookTestHelpers.h"
#include "testing/RecordingShell.h"

#include "outlook/OutlookOutbox.h"
#include "outlook/OutlookTaskFolder.h"
#include "testing/SettingsSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace OutlookTest;

namespace {

const QString kGuidA = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}");

class OutlookOutbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sandbox.IsValid());
        // Without an installed backend, Open uses the one that writes files. The sandbox is
        // checked first, so that no test goes on to write into the real user's folders.
        Previous = OutlookAutomation::SetBackend(nullptr);
        Outlook = OutlookAutomation::Open();
    }
    void TearDown() override { OutlookAutomation::SetBackend(std::move(Previous)); }

    QString Outbox() const { return TOutlookOutbox::FolderPath(); }
    // Counts messages only: attachments lie one level deeper, in a folder of their own for each
    // message.
    QStringList Messages() const { return QDir(Outbox()).entryList({QStringLiteral("*.eml")}, QDir::Files); }
    static QByteArray Get(const QString &fileName)
    {
        // A file that can't be opened reads as empty, so a missing file shows up as a failed
        // comparison.
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The values that follow each "--attach".
    static QStringList Attached(const TRecordingShell::TStart &start)
    {
        QStringList files;
        // Stopping one short of the end keeps the read of the following value in range; a last
        // "--attach" without a value is left out.
        for (qsizetype i = 0; i + 1 < start.Arguments.size(); ++i) {
            if (start.Arguments.at(i) == QLatin1String("--attach"))
                files << start.Arguments.at(i + 1);
        }
        return files;
    }
    QString MakeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString fileName = Sandbox.Path(name);
        QFile file(fileName);
        // This is EXPECT because ASSERT can't be used in a function that returns a value. The file
        // is closed on return, so the bytes are on disk when the caller attaches it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return fileName;
    }

    TSettingsSandbox Sandbox;
    TRecordingShell Shell;
    std::unique_ptr<IOutlookBackend> Previous;
    std::unique_ptr<IOutlookApplication> Outlook;
};

} // namespace

TEST_F(OutlookOutbox, MailBecomesAMessageFileAndGoesToTheMailClientAsArguments)
{
    const QString pdf = MakeFile(QStringLiteral("Protokoll.pdf"), "%PDF-1.4 Inhalt");
    std::unique_ptr<IOutlookMailItem> mail = Outlook->CreateMailItem();
    mail->Recipients().Add(QStringLiteral("anna@example.org"));
    mail->Recipients().Add(QStringLiteral("bernd@example.org"));
    // The quotes, $( ), backticks and semicolon would mean something to a command line. The
    // subject must arrive below as one argument, character for character, which shows that no
    // shell takes it apart.
    mail->SetSubject(QStringLiteral("Protokoll \"Jour fixe\" $(rm -rf ~) `id`; Größe"));
    mail->SetHTMLBody(QStringLiteral("<p>Guten Tag,</p>"));
    mail->SetHTMLBody(mail->HTMLBody() + QStringLiteral("<p>anbei das Protokoll.</p>"));
    mail->Attachments().Add(pdf, OutlookConsts::olByValue, 1, QString());
    ASSERT_TRUE(QFile::remove(pdf));
    mail->Display();

    ASSERT_EQ(Messages().size(), 1);
    const QByteArray message = Get(Outbox() + Messages().first());
    EXPECT_TRUE(message.contains("To: anna@example.org, bernd@example.org")) << message.constData();
    EXPECT_TRUE(message.contains("multipart/mixed"));
    EXPECT_TRUE(message.contains("multipart/alternative"));
    EXPECT_TRUE(message.contains("text/html"));
    EXPECT_TRUE(message.contains("filename=Protokoll.pdf"));
    // The 15 bytes make 20 Base64 characters, short enough to stand on one line of the message, so
    // a plain search finds them.
    EXPECT_TRUE(message.contains(QByteArray("%PDF-1.4 Inhalt").toBase64()));

    ASSERT_EQ(Shell.Started.size(), 1);
    const TRecordingShell::TStart &start = Shell.Started.first();
    EXPECT_EQ(start.Program, QStringLiteral("xdg-email"));
    const qsizetype subject = start.Arguments.indexOf(QStringLiteral("--subject"));
    // indexOf gives -1 for a missing option, and the read at subject + 1 would then quietly take
    // argument 0.
    ASSERT_GE(subject, 0);
    EXPECT_EQ(start.Arguments.at(subject + 1), QStringLiteral("Protokoll \"Jour fixe\" $(rm -rf ~) `id`; Größe"));
    const qsizetype body = start.Arguments.indexOf(QStringLiteral("--body"));
    ASSERT_GE(body, 0);
    EXPECT_TRUE(start.Arguments.at(body + 1).contains(QStringLiteral("anbei das Protokoll.")));
    // The client gets plain text made from the HTML body; the HTML itself travels in the message
    // file.
    EXPECT_FALSE(start.Arguments.at(body + 1).contains(QLatin1Char('<')));
    EXPECT_EQ(start.Arguments.mid(start.Arguments.size() - 2),
              (QStringList {QStringLiteral("anna@example.org"), QStringLiteral("bernd@example.org")}));
    const QStringList attached = Attached(start);
    ASSERT_EQ(attached.size(), 1);
    EXPECT_TRUE(attached.first().startsWith(Outbox()));
    // The original was removed before Display, so the client must have been given the outbox's own
    // copy.
    EXPECT_EQ(Get(attached.first()), QByteArray("%PDF-1.4 Inhalt"));
}

TEST_F(OutlookOutbox, AttachmentNamesStayInsideTheOutbox)
{
    const QString file = MakeFile(QStringLiteral("a.bin"), "bytes");
    std::unique_ptr<IOutlookMailItem> mail = Outlook->CreateMailItem();
    mail->Recipients().Add(QStringLiteral("anna@example.org"));
    // Traced to the sorted list below: the path loses its folders and becomes escaped.txt, --help
    // and .hidden lose their leading signs, the empty name falls back to the source file's a.bin,
    // and the second same.txt becomes "same.txt (2)" so that it does not overwrite the first.
    for (const char *name : {"../../escaped.txt", "--help", ".hidden", "", "same.txt", "same.txt"})
        mail->Attachments().Add(file, OutlookConsts::olByValue, 1, QString::fromLatin1(name));
    mail->Display();

    ASSERT_EQ(Shell.Started.size(), 1);
    const QStringList attached = Attached(Shell.Started.first());
    ASSERT_EQ(attached.size(), 6);
    QStringList names;
    for (const QString &path : attached) {
        // A message and its attachment folder share a name: the folder's path plus .eml is the
        // message's path. An attachment placed anywhere else would break this equality.
        EXPECT_EQ(QFileInfo(path).absolutePath() + QStringLiteral(".eml"), Outbox() + Messages().first())
            << path.toStdString();
        EXPECT_EQ(Get(path), QByteArray("bytes"));
        names << QFileInfo(path).fileName();
    }
    names.sort();
    EXPECT_EQ(names,
              (QStringList {QStringLiteral("a.bin"), QStringLiteral("escaped.txt"), QStringLiteral("help"),
                            QStringLiteral("hidden"), QStringLiteral("same.txt"), QStringLiteral("same.txt (2)")}));
    EXPECT_FALSE(QFileInfo::exists(Sandbox.Path(QStringLiteral("escaped.txt"))));
}

TEST_F(OutlookOutbox, MailToAnAddressThatIsNoPlainAddressIsNeitherStoredNorHanded)
{
    // The first text would read as an option of the mail client, the second holds two addresses,
    // and the third is a bare name.
    for (const char *address : {"--attach=/etc/passwd", "anna@example.org bernd@example.org", "Anna"}) {
        SCOPED_TRACE(address);
        std::unique_ptr<IOutlookMailItem> mail = Outlook->CreateMailItem();
        mail->Recipients().Add(QString::fromLatin1(address));
        mail->SetBody(QStringLiteral("x"));
        EXPECT_THROW(mail->Display(), EOleException);
    }
    // Display has to refuse before its first effect: no message is left behind and no program was
    // started.
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(Shell.Started.isEmpty());
}

TEST_F(OutlookOutbox, SentTaskIsStoredAndGoesOutAsARequestToItsRecipients)
{
    // Passing recipients makes the helper send the task, which has two results: a calendar file in
    // the task folder and a message in the outbox.
    CreateTask(*Outlook, kGuidA, QStringLiteral("Budget abstimmen"), 0, {QStringLiteral("anna@example.org")});

    const QString folder = OutlookTaskFolder::FolderPath();
    const QStringList tasks = QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files);
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_TRUE(TaskFolder(*Outlook)->Items().Find(GuidFilter(kGuidA)));

    ASSERT_EQ(Messages().size(), 1);
    const QByteArray message = Get(Outbox() + Messages().first());
    EXPECT_TRUE(message.contains("To: anna@example.org"));
    EXPECT_TRUE(message.contains("text/calendar"));
    EXPECT_TRUE(message.contains("method=REQUEST"));

    ASSERT_EQ(Shell.Started.size(), 1);
    const QStringList attached = Attached(Shell.Started.first());
    ASSERT_EQ(attached.size(), 1);
    // Calendar text folds long lines with a line break and a blank. They are joined again first,
    // or a fold could cut through one of the texts searched for.
    const QByteArray request = Get(attached.first()).replace("\r\n ", "");
    EXPECT_TRUE(request.contains("METHOD:REQUEST"));
    EXPECT_TRUE(request.contains("BEGIN:VTODO"));
    // The request carries the UID that also names the stored task's file, so both stand for the
    // same task.
    EXPECT_TRUE(
        request.contains(QByteArray(QByteArray("UID:") + QFileInfo(tasks.first()).completeBaseName().toUtf8())));
    EXPECT_TRUE(request.contains("mailto:anna@example.org"));
    EXPECT_TRUE(request.contains("SUMMARY:Budget abstimmen"));
    EXPECT_EQ(Shell.Started.first().Arguments.last(), QStringLiteral("anna@example.org"));
}
