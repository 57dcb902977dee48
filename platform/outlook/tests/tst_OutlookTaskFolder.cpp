/*
 * Checks the task folder on disk, where each exported task is one calendar file and a task is
 * found again by the GUID written into it. Tests pick the folder through the settings, open the
 * application, and then either export tasks and read the files, or put files there as another
 * program would and look them up. Looking up must write nothing, and files that are no task of
 * ours must be passed over. The last test hands the folder to a real task program and reads back
 * what it marked as done.
 */
#include "OutlookTestHelpers.h"
#include "testing/RecordingShell.h"

#include "os/Registry.h"
#include "outlook/OutlookTaskCalendar.h"
#include "outlook/OutlookTaskFolder.h"
#include "rtl/DateUtils.h"
#include "testing/SettingsSandbox.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace OutlookTest;

namespace {

const QString kGuidA = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}");
const QString kGuidB = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000B}");
const QString kGuidC = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000C}");

// Gives the permission bits alone, so a regular file with st_mode 0100600 comes out as 0600. A
// path that can't be read gives -1, which equals no mode a test expects.
int ModeOf(const QString &path)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Wraps the given lines as one task in a calendar with the fixed UID x. The lines must end with
// their own line break, because END:VTODO follows directly; an empty text is fine.
QByteArray Calendar(const QByteArray &todoLines)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Tasks//EN\r\nBEGIN:VTODO\r\nUID:x\r\n"
           "DTSTAMP:20250101T000000Z\r\n" +
        todoLines + "END:VTODO\r\nEND:VCALENDAR\r\n";
}

// Unlike a fixture that opens the application at once, this one leaves Open to the tests, since
// the folder has to be chosen in the settings first. The earlier backend is kept and put back
// after each test.
class OutlookTaskFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sandbox.IsValid());
        Previous = OutlookAutomation::SetBackend(nullptr);
    }
    void TearDown() override { OutlookAutomation::SetBackend(std::move(Previous)); }

    // The folder in the settings, below the sandbox, in the layout of a
    // calendar folder with one list.
    QString UseFolder(const QString &name = QStringLiteral("calendars/Aufgaben"))
    {
        // Call this before Open, which creates the folder named in the settings at that moment.
        // The setting is stored without a trailing slash, while the returned path has one, so that
        // tests can append a file name directly.
        TRegistry registry;
        EXPECT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Kestrane\\Viduzav\\Options"), true));
        registry.WriteString(QStringLiteral("OutlookTaskFolder"), Sandbox.Path(name));
        return Sandbox.Path(name) + QLatin1Char('/');
    }
    static QStringList Files(const QString &folder)
    {
        // Hidden files are listed too, so a temporary file left behind under a dot name would
        // upset the counts. Folders are not listed, and sorting by name keeps the order stable for
        // Fingerprint.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static void Put(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        // A failed ASSERT leaves just this helper, not the test that called it. Truncating makes
        // the file hold exactly the given bytes even if it existed before.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray Get(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A file's text with its long lines joined again.
    static QByteArray Unfolded(const QString &fileName) { return Get(fileName).replace("\r\n ", ""); }
    // Every file's name and bytes, to show that a read wrote nothing.
    static QByteArray Fingerprint(const QString &folder)
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString &name : Files(folder)) {
            hash.addData(name.toUtf8());
            hash.addData(Get(folder + name));
            // The time of the last change goes in as well, so a file rewritten with the very same
            // bytes still changes the result.
            hash.addData(QByteArray::number(QFileInfo(folder + name).lastModified().toMSecsSinceEpoch()));
        }
        return hash.result();
    }

    TSettingsSandbox Sandbox;
    std::unique_ptr<IOutlookBackend> Previous;
};

} // namespace

TEST_F(OutlookTaskFolderTest, IsCreatedPrivateOnFirstUseInTheUsersDataFolder)
{
    const QString folder = OutlookTaskFolder::FolderPath();
    EXPECT_EQ(folder, Sandbox.Path(QStringLiteral("data")) + QStringLiteral("/Kestrane/Viduzav/Tasks/"));
    // Asking for the path must not create anything; the folder appears with Open.
    EXPECT_FALSE(QFileInfo::exists(folder));
    OutlookAutomation::Open();
    EXPECT_EQ(ModeOf(folder), 0700);
    // The folders made on the way get the private mode as well, not just the last one.
    EXPECT_EQ(ModeOf(Sandbox.Path(QStringLiteral("data/Kestrane"))), 0700);

    const QString chosen = UseFolder();
    EXPECT_EQ(OutlookTaskFolder::FolderPath(), chosen);
    OutlookAutomation::Open();
    EXPECT_EQ(ModeOf(chosen), 0700);
}

TEST_F(OutlookTaskFolderTest, OpeningFailsWhenTheFolderCannotBeCreated)
{
    // A plain file now stands where the folder should be. The first choice names that file itself,
    // the second a folder below it, so creation fails once at the last step and once on the way
    // there.
    Put(Sandbox.Path(QStringLiteral("taken")), "a file");
    UseFolder(QStringLiteral("taken"));
    EXPECT_THROW(OutlookAutomation::Open(), EOleException);
    UseFolder(QStringLiteral("taken/Aufgaben"));
    EXPECT_THROW(OutlookAutomation::Open(), EOleException);
}

TEST_F(OutlookTaskFolderTest, ExportedTasksAreOneCalendarFileEachAndFoundAgain)
{
    const QString folder = UseFolder();
    std::unique_ptr<IOutlookApplication> outlook = OutlookAutomation::Open();
    std::unique_ptr<IOutlookFolder> tasks = TaskFolder(*outlook);
    // One task is due on a day and the other at a time of day, so both ways of writing a due date
    // are read back below.
    CreateTask(*outlook, kGuidA, QStringLiteral("Protokoll verteilen, prüfen"), EncodeDate(2025, 3, 10));
    CreateTask(*outlook, kGuidB, QStringLiteral("Raum buchen"), EncodeDate(2025, 3, 11) + EncodeTime(14, 30, 0, 0));

    const QStringList files = Files(folder);
    ASSERT_EQ(files.size(), 2);
    for (const QString &name : files) {
        EXPECT_TRUE(name.endsWith(QLatin1String(".ics")));
        EXPECT_EQ(ModeOf(folder + name), 0600);
        const QByteArray text = Unfolded(folder + name);
        EXPECT_TRUE(text.startsWith("BEGIN:VCALENDAR")) << text.constData();
        EXPECT_EQ(text.count("BEGIN:VTODO"), 1);
        // The UID inside the file and the file's name without .ics are the same text.
        EXPECT_TRUE(text.contains(QByteArray(QByteArray("UID:") + QFileInfo(name).completeBaseName().toUtf8())));
        // The text stops before the last digit of the GUID, so it fits both A and B whichever file
        // the loop is at.
        EXPECT_TRUE(text.contains("X-KESTRANE-MINUTES-ITEM-GUID:{0A1B2C3D-0000-4000-8000-00000000000"));
        EXPECT_TRUE(text.contains("CATEGORIES:Sitzung [Kestrane Viduzav]"));
        EXPECT_TRUE(text.contains("STATUS:NEEDS-ACTION"));
    }

    std::unique_ptr<IOutlookTaskItem> a = tasks->Items().Find(GuidFilter(kGuidA));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Subject(), QStringLiteral("Protokoll verteilen, prüfen"));
    EXPECT_EQ(a->Body(), QStringLiteral("WER:\nAB"));
    EXPECT_EQ(a->Categories(), QStringLiteral("Sitzung [Kestrane Viduzav]"));
    EXPECT_DOUBLE_EQ(a->DueDate(), EncodeDate(2025, 3, 10));
    EXPECT_EQ(a->PercentComplete(), 0);
    EXPECT_FALSE(a->Complete());
    // The time of day is a fraction of a day, 14:30 being 0.604166..., so it is compared with a
    // tolerance: 1e-6 of a day is less than a tenth of a second.
    EXPECT_NEAR(tasks->Items().Find(GuidFilter(kGuidB))->DueDate(), EncodeDate(2025, 3, 11) + EncodeTime(14, 30, 0, 0),
                1e-6);
    EXPECT_FALSE(tasks->Items().Find(GuidFilter(kGuidC)));

    // A task that another program adds later is found by the same folder.
    std::unique_ptr<IOutlookApplication> other = OutlookAutomation::Open();
    CreateTask(*other, kGuidC, QStringLiteral("Angebot prüfen"));
    // The folder object was obtained before this task existed, so Find has to look at the
    // directory again and can't rely on an earlier listing.
    ASSERT_TRUE(tasks->Items().Find(GuidFilter(kGuidC)));
    EXPECT_EQ(tasks->Items().Find(GuidFilter(kGuidC))->Subject(), QStringLiteral("Angebot prüfen"));
    EXPECT_TRUE(tasks->Items().Find(GuidFilter(kGuidA)));
}

TEST_F(OutlookTaskFolderTest, StateWrittenByACalendarProgramIsRead)
{
    const QString folder = UseFolder();
    std::unique_ptr<IOutlookApplication> outlook = OutlookAutomation::Open();
    std::unique_ptr<IOutlookFolder> tasks = TaskFolder(*outlook);
    // Three states as another program would write them: done, begun at 40 percent with a due time
    // in UTC, and a bare task with neither status nor due date.
    Put(folder + "done.ics",
        Calendar("SUMMARY:A\r\nSTATUS:COMPLETED\r\nCOMPLETED:20250102T100000Z\r\n"
                 "PERCENT-COMPLETE:100\r\nX-KESTRANE-MINUTES-ITEM-GUID:" +
                 kGuidA.toUtf8() + "\r\n"));
    Put(folder + "partial.ics",
        Calendar("SUMMARY:B\r\nSTATUS:IN-PROCESS\r\nPERCENT-COMPLETE:40\r\n"
                 "DUE:20250301T090000Z\r\nX-KESTRANE-MINUTES-ITEM-GUID:" +
                 kGuidB.toUtf8() + "\r\n"));
    Put(folder + "nodue.ics", Calendar("SUMMARY:C\r\nX-KESTRANE-MINUTES-ITEM-GUID:" + kGuidC.toUtf8() + "\r\n"));

    std::unique_ptr<IOutlookTaskItem> done = tasks->Items().Find(GuidFilter(kGuidA));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->Complete());
    EXPECT_EQ(done->PercentComplete(), 100);

    std::unique_ptr<IOutlookTaskItem> partial = tasks->Items().Find(GuidFilter(kGuidB));
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->Complete());
    EXPECT_EQ(partial->PercentComplete(), 40);
    // DUE ends in Z and is therefore UTC, while DueDate is local time. At UTC+1, for example,
    // 09:00 reads back as 10:00, so the expected hour is taken from Qt's own conversion.
    const QDateTime due = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC).toLocalTime();
    EXPECT_NEAR(partial->DueDate(), EncodeDate(2025, 3, 1) + EncodeTime(due.time().hour(), 0, 0, 0), 1e-6);

    // A task without a DUE line must still be found; its date is then at or below NoDate.
    EXPECT_LE(tasks->Items().Find(GuidFilter(kGuidC))->DueDate(), OutlookConsts::NoDate);
}

TEST_F(OutlookTaskFolderTest, FilesThatAreNoTaskOfTheProgramArePassedOverAndLeftAsTheyAre)
{
    const QString folder = UseFolder();
    std::unique_ptr<IOutlookApplication> outlook = OutlookAutomation::Open();
    std::unique_ptr<IOutlookFolder> tasks = TaskFolder(*outlook);
    const QByteArray guidA = kGuidA.toUtf8();
    // Cut off in the middle: neither the task nor the calendar is closed.
    Put(folder + "damaged.ics", "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:cut off");
    // The length is given because a NUL would otherwise end the text: 15 letters and signs plus
    // three raw bytes make 18.
    Put(folder + "binary.ics", QByteArray("BEGIN:VCALENDAR\0\xff\xfe", 18));
    // The right GUID sits in an event here and in one of two tasks in the next file. Neither
    // counts, since a file has to hold exactly one task.
    Put(folder + "event.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:e\r\nX-KESTRANE-MINUTES-ITEM-GUID:" + guidA +
            "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    Put(folder + "two.ics",
        "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:1\r\nX-KESTRANE-MINUTES-ITEM-GUID:" + guidA +
            "\r\nEND:VTODO\r\nBEGIN:VTODO\r\nUID:2\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    Put(folder + "noguid.ics", Calendar("SUMMARY:someone else's\r\n"));
    Put(folder + "badguid.ics", Calendar("SUMMARY:bad\r\nX-KESTRANE-MINUTES-ITEM-GUID:' OR '1' = '1\r\n"));
    // The same GUID in lower case is not in the GUID form and so marks no task of ours.
    Put(folder + "lower.ics", Calendar("SUMMARY:lower\r\nX-KESTRANE-MINUTES-ITEM-GUID:" + guidA.toLower() + "\r\n"));
    Put(folder + "notes.txt", Calendar("X-KESTRANE-MINUTES-ITEM-GUID:" + guidA + "\r\n"));
    // A valid task apart from its size: the description alone is 2 * 1024 * 1024 = 2097152 bytes,
    // and the file is passed over.
    Put(folder + "huge.ics",
        Calendar("DESCRIPTION:" + QByteArray(2 * 1024 * 1024, 'x') + "\r\nX-KESTRANE-MINUTES-ITEM-GUID:" + guidA +
                 "\r\n"));
    // A folder may bear the .ics ending too and must not be taken for a task.
    QDir(folder).mkdir(QStringLiteral("folder.ics"));
    const QByteArray before = Fingerprint(folder);

    EXPECT_FALSE(tasks->Items().Find(GuidFilter(kGuidA)));
    EXPECT_FALSE(tasks->Items().Find(GuidFilter(QStringLiteral("' OR '1' = '1"))));
    // The one real task gets a name that sorts after the others, so it has to be found in spite of
    // all the files that are passed over.
    Put(folder + "zz-ours.ics", Calendar("SUMMARY:ours\r\nX-KESTRANE-MINUTES-ITEM-GUID:" + guidA + "\r\n"));
    const QByteArray withOurs = Fingerprint(folder);
    std::unique_ptr<IOutlookTaskItem> found = tasks->Items().Find(GuidFilter(kGuidA));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Subject(), QStringLiteral("ours"));
    // Shows that the fingerprint does react to a change in the folder; without that, the equality
    // on the next line would prove nothing.
    EXPECT_NE(before, withOurs);
    EXPECT_EQ(Fingerprint(folder), withOurs);
}

TEST_F(OutlookTaskFolderTest, DeleteRemovesTheFileAndDisplayOpensItOnTheDesktop)
{
    // The recorder has to exist before Display is called, so that the file is noted here and not
    // opened on the desktop.
    TRecordingShell shell;
    const QString folder = UseFolder();
    std::unique_ptr<IOutlookApplication> outlook = OutlookAutomation::Open();
    std::unique_ptr<IOutlookFolder> tasks = TaskFolder(*outlook);
    CreateTask(*outlook, kGuidA, QStringLiteral("A"));
    CreateTask(*outlook, kGuidB, QStringLiteral("B"));

    std::unique_ptr<IOutlookTaskItem> b = tasks->Items().Find(GuidFilter(kGuidB));
    b->Display();
    ASSERT_EQ(shell.Opened.size(), 1);
    EXPECT_TRUE(shell.Opened.first().isLocalFile());
    EXPECT_EQ(QFileInfo(shell.Opened.first().toLocalFile()).path() + QLatin1Char('/'), folder);
    // The opened file is recognised by its content, because its name is a UID the test doesn't
    // know.
    EXPECT_TRUE(Get(shell.Opened.first().toLocalFile()).contains(kGuidB.toUtf8()));

    tasks->Items().Find(GuidFilter(kGuidA))->Delete();
    EXPECT_EQ(Files(folder).size(), 1);
    EXPECT_FALSE(tasks->Items().Find(GuidFilter(kGuidA)));
    b->Delete();
    EXPECT_TRUE(Files(folder).isEmpty());
    // The item is still held but its file is gone: Display raises, and the count below stays at 1
    // because the desktop was not asked again.
    EXPECT_THROW(b->Display(), EOleException);
    EXPECT_EQ(shell.Opened.size(), 1);
}

TEST(OutlookTaskCalendar, WritingOverAFileKeepsWhatOtherProgramsPutThere)
{
    // The old file holds a summary that our task also sets, two properties it knows nothing of,
    // and an alarm nested in the task.
    const QByteArray previous =
        Calendar("SUMMARY:old\r\nLOCATION:Raum 3\r\nX-OTHER-APP:kept\r\n"
                 "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:r\r\nEND:VALARM\r\n");
    TOutlookTaskRecord task;
    task.Subject = QStringLiteral("new");
    task.UserProperties.insert(OutlookAutomation::ItemGuidPropertyName(), kGuidA);
    // The UID passed in counts for a new file only. Here the previous text already has UID x,
    // which must stay, or other programs would take the result for a different task.
    const QByteArray written = OutlookTaskCalendar::Write(task, QStringLiteral("ignored"), previous);
    EXPECT_TRUE(written.contains("UID:x"));
    EXPECT_TRUE(written.contains("LOCATION:Raum 3"));
    EXPECT_TRUE(written.contains("X-OTHER-APP:kept"));
    EXPECT_TRUE(written.contains("BEGIN:VALARM"));
    EXPECT_TRUE(written.contains("SUMMARY:new"));
    // The old summary has to be replaced and not merely joined by a second one.
    EXPECT_FALSE(written.contains("SUMMARY:old"));

    TOutlookTaskRecord read;
    QString reason;
    ASSERT_TRUE(OutlookTaskCalendar::Read(written, read, reason));
    EXPECT_EQ(read.UserProperties.value(OutlookAutomation::ItemGuidPropertyName()), kGuidA);
}

// The other side of the folder is a real task program: what the export
// wrote, it lists, and what it marks done reads back as complete.
TEST_F(OutlookTaskFolderTest, TodomanListsTheExportedTasksAndItsDoneReadsBackAsComplete)
{
    const QString todoman = QStandardPaths::findExecutable(QStringLiteral("todoman"));
    ASSERT_FALSE(todoman.isEmpty()) << "todoman is installed by scripts/install-deps";
    const QString folder = UseFolder();
    std::unique_ptr<IOutlookApplication> outlook = OutlookAutomation::Open();
    CreateTask(*outlook, kGuidA, QStringLiteral("Protokoll verteilen"), EncodeDate(2025, 3, 10));
    CreateTask(*outlook, kGuidB, QStringLiteral("Raum buchen"), EncodeDate(2025, 4, 1));
    CreateTask(*outlook, kGuidC, QStringLiteral("Angebot prüfen"), EncodeDate(2025, 5, 2));

    const QString config = Sandbox.Path(QStringLiteral("todoman.py"));
    Put(config,
        QStringLiteral("path = %1\ncache_path = %2\ndate_format = \"%Y-%m-%d\"\ntime_format = \"%H:%M\"\n"
                       "default_list = \"Aufgaben\"\n")
            .arg(QStringLiteral("\"%1/*\"").arg(Sandbox.Path(QStringLiteral("calendars"))),
                 QStringLiteral("\"%1\"").arg(Sandbox.Path(QStringLiteral("todoman.sqlite3"))))
            .toUtf8());
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With its home in the sandbox the program can't pick up the user's own files. The UTF-8
        // locale lets the umlaut in a subject pass through unharmed.
        environment.insert(QStringLiteral("HOME"), Sandbox.Path());
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        // The config option belongs to the program itself and so stands before the command in the
        // arguments.
        process.start(todoman, QStringList {QStringLiteral("--config"), config} + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        return process.readAllStandardOutput();
    };

    const QJsonArray listed = QJsonDocument::fromJson(run({QStringLiteral("--porcelain"), QStringLiteral("list"),
                                                           QStringLiteral("--sort"), QStringLiteral("due")}))
                                  .array();
    ASSERT_EQ(listed.size(), 3);
    const QList<QPair<QString, QDate>> expected = {{QStringLiteral("Protokoll verteilen"), QDate(2025, 3, 10)},
                                                   {QStringLiteral("Raum buchen"), QDate(2025, 4, 1)},
                                                   {QStringLiteral("Angebot prüfen"), QDate(2025, 5, 2)}};
    int doneId = 0;
    for (const auto &[subject, due] : expected) {
        SCOPED_TRACE(subject.toStdString());
        // Tasks are looked up by summary, so the check doesn't depend on the order of the list.
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const QJsonValue &value) {
            return value.toObject().value(QStringLiteral("summary")).toString() == subject;
        });
        // Must stop the test here, because the end iterator may not be read in the next line.
        ASSERT_NE(found, listed.end());
        const QJsonObject task = found->toObject();
        // The program gives the due date as seconds since the epoch; it is turned into a local
        // date, and just the day is compared.
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(qint64(task.value(QStringLiteral("due")).toDouble())).date(), due);
        EXPECT_FALSE(task.value(QStringLiteral("completed")).toBool());
        if (subject == QStringLiteral("Raum buchen"))
            doneId = task.value(QStringLiteral("id")).toInt();
    }

    // The number is the program's own id for "Raum buchen", noted in the loop above, and has
    // nothing to do with the GUID or the UID.
    run({QStringLiteral("done"), QString::number(doneId)});
    std::unique_ptr<IOutlookFolder> tasks = TaskFolder(*outlook);
    // Finding it by GUID shows that the other program kept our property when it rewrote the file.
    std::unique_ptr<IOutlookTaskItem> done = tasks->Items().Find(GuidFilter(kGuidB));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->Complete());
    EXPECT_EQ(done->PercentComplete(), 100);
    EXPECT_FALSE(tasks->Items().Find(GuidFilter(kGuidA))->Complete());
    // Marking a task done changes its file and adds none, so three tasks are still three files.
    EXPECT_EQ(Files(folder).size(), 3);
}
