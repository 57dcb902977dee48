// The badges of the grid against a real task program on the other side of
// the task folder: what it marks done, and what a calendar program marks
// partly done, shows in the window after one synchronisation.
#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Grid.Painter.h"
#include "Kestrane.Tools.Viduzav.Grid.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "os/Registry.h"
#include "outlook/OutlookAutomation.h"
#include "rtl/DateUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace {

// One row of the test data. The position in kTasks is also the row in the grid, the index in the
// table of expected badges and the index in the window's link list, so a new task has to be added
// in the same place everywhere.
struct TExported
{
    QString Subject;
    TDateTime Due;
};

// clang-format off
const TExported kTasks[] = {
    {QStringLiteral("Protokoll verteilen"), EncodeDate(2031, 3, 1)},  // overdue, left open
    {QStringLiteral("Raum buchen"),         EncodeDate(2031, 3, 10)}, // done with todoman
    {QStringLiteral("Angebot prüfen"),      EncodeDate(2031, 4, 2)},  // 40 % in a calendar program
};
// clang-format on

class FormMainTaskClientTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Todoman = QStandardPaths::findExecutable(QStringLiteral("todoman"));
        ASSERT_FALSE(Todoman.isEmpty()) << "todoman is installed by scripts/install-deps";
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Kestrane\\Viduzav\\Options"), true));
        registry.WriteString(QStringLiteral("OutlookTaskFolder"), Path(QStringLiteral("calendars/Aufgaben")));
        FPreviousBackend = OutlookAutomation::SetBackend(nullptr);

        TMinutesData document;
        for (const TExported &exported : kTasks) {
            TMinutesItem *item = document.Items()->Add();
            item->SetKind(QString(ikTask));
            item->SetText(exported.Subject);
            // The exported task carries the GUID of its entry, and this is the tie between the
            // two: the document goes to the window, the task to the folder.
            Export(item->GUID(), exported);
        }
        Window = std::make_unique<TFormMain>();
        Window->RestoreMinutesData(&document);
        Window->show();
    }
    // Runs even when an assertion in SetUp has failed, so there may be no window yet. The window
    // is destroyed before the backend is exchanged, so it does not outlive the one it worked with.
    void TearDown() override
    {
        if (Window)
            Window->SetIsDirty(false);
        Window.reset();
        OutlookAutomation::SetBackend(std::move(FPreviousBackend));
        ShellFixture::TearDown();
    }

    // As the export wizard saves a task without recipients.
    static void Export(const QString &guid, const TExported &exported)
    {
        std::unique_ptr<IOutlookApplication> outlook = OutlookAutomation::Open();
        std::unique_ptr<IOutlookTaskItem> task = outlook->CreateTaskItem();
        const QString name = OutlookAutomation::ItemGuidPropertyName();
        IOutlookUserProperty *property = task->UserProperties().Find(name);
        // A fresh task has no such property yet, so Find may return null and the property is then
        // added as text.
        if (!property)
            property = task->UserProperties().Add(name, OutlookConsts::olText, true);
        property->SetValue(guid);
        task->SetSubject(exported.Subject);
        task->SetDueDate(exported.Due);
        task->Save();
    }

    QByteArray RunTodoman(const QStringList &arguments)
    {
        const QString config = Path(QStringLiteral("todoman.py"));
        if (!QFile::exists(config)) {
            QFile file(config);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // Only %1 and %2 are place markers for arg(); %Y, %m, %d, %H and %M have no digit
            // after the percent sign and reach the file unchanged.
            file.write(QStringLiteral("path = \"%1/*\"\ncache_path = \"%2\"\ndate_format = \"%Y-%m-%d\"\n"
                                      "time_format = \"%H:%M\"\ndefault_list = \"Aufgaben\"\n")
                           .arg(Path(QStringLiteral("calendars")), Path(QStringLiteral("todoman.sqlite3")))
                           .toUtf8());
        }
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Path(QString()));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(Todoman, QStringList {QStringLiteral("--config"), config} + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        return process.readAllStandardOutput();
    }

    // The task's todoman id and file, by its subject.
    QJsonObject Listed(const QString &subject)
    {
        // Output that is not JSON gives an empty array, so it ends in the failure below like a
        // missing task. The caller then gets an empty object, in which "id" reads as 0.
        const QJsonArray listed =
            QJsonDocument::fromJson(RunTodoman({QStringLiteral("--porcelain"), QStringLiteral("list")})).array();
        for (const QJsonValue &value : listed) {
            if (value.toObject().value(QStringLiteral("summary")).toString() == subject)
                return value.toObject();
        }
        ADD_FAILURE() << "todoman does not list " << subject.toStdString();
        return {};
    }

    // Rewrites the file of the task with that subject as a calendar program
    // does when its user sets the progress: new state lines, a new stamp,
    // the rest kept, and the file replaced as a whole.
    void MarkInProgress(const QString &subject, int percent)
    {
        const QString folder = Path(QStringLiteral("calendars/Aufgaben/"));
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files)) {
            QFile file(folder + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            file.close();
            if (!text.contains(("SUMMARY:" + subject).toUtf8()))
                continue;
            QByteArrayList lines;
            // The old state lines are dropped so that none appears twice, and the new ones go in
            // just before END:VTODO, still inside the task. With 40 as percent the task ends in
            // STATUS:IN-PROCESS, PERCENT-COMPLETE:40 and the new stamp. Trimming also removes the
            // carriage returns, which the join below puts back.
            for (const QByteArray &line : text.split('\n')) {
                const QByteArray bare = line.trimmed();
                if (bare.isEmpty() || bare.startsWith("STATUS:") || bare.startsWith("PERCENT-COMPLETE:") ||
                    bare.startsWith("LAST-MODIFIED:"))
                    continue;
                if (bare == "END:VTODO") {
                    lines << "STATUS:IN-PROCESS"
                          << "PERCENT-COMPLETE:" + QByteArray::number(percent) << "LAST-MODIFIED:20310313T120000Z";
                }
                lines << bare;
            }
            // The leading dot and the ending .new keep the half-written file out of the *.ics
            // pattern.
            QFile replacement(folder + QStringLiteral(".") + name + QStringLiteral(".new"));
            ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
            replacement.write(lines.join("\r\n") + "\r\n");
            replacement.close();
            // QFile::rename does not overwrite an existing file, so the old one has to go first.
            ASSERT_TRUE(QFile::remove(folder + name));
            ASSERT_TRUE(QFile::rename(replacement.fileName(), folder + name));
            return;
        }
        ADD_FAILURE() << "no file holds " << subject.toStdString();
    }

    // Starts the worker through the action and keeps the event loop turning until it has finished,
    // or until the window holds no worker. The last processEvents handles what was still queued
    // for the main thread when the loop ended.
    void Synchronize()
    {
        Window->Action(QStringLiteral("actTasksSynchronize"))->trigger();
        while (Window->TaskTrackingThread() && !Window->TaskTrackingThread()->Finished())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The drawn badge of the task in that row; rows count from 0.
    TTaskBadge *Badge(int row) const
    {
        Window->Grid()->RowHeights(row); // measuring places the badges
        auto *badge = Window->Grid()->RowBadges(row)->FindByClass<TTaskBadge>();
        return badge && badge->Visible() ? badge : nullptr;
    }

    QString Todoman;
    std::unique_ptr<TFormMain> Window;

private:
    // The backend that was in place before the test, held here so that TearDown can put it back.
    std::unique_ptr<IOutlookBackend> FPreviousBackend;
};

} // namespace

TEST_F(FormMainTaskClientTest, BadgesShowWhatATaskProgramMarkedDoneOrInProgress)
{
    const int doneId = Listed(kTasks[1].Subject).value(QStringLiteral("id")).toInt();
    ASSERT_GT(doneId, 0);
    RunTodoman({QStringLiteral("done"), QString::number(doneId)});
    MarkInProgress(kTasks[2].Subject, 40);
    // todoman reads the rewritten file as the calendar program meant it.
    EXPECT_EQ(Listed(kTasks[2].Subject).value(QStringLiteral("percent")).toInt(), 40);

    // Both changes are made in the folder behind the window's back; the badges are compared after
    // this one synchronisation.
    Synchronize();

    struct TExpected
    {
        QString Text;
        int Width;
        TColor Color;
        TColor ColorText;
    };
    // clang-format off
    const TExpected expected[] = {
        {QStringLiteral("OFFEN"),    60, RGB(226, 29, 28),  clWhite},
        {QStringLiteral("ERLEDIGT"), 70, RGB(158, 193, 28), clWhite},
        {QStringLiteral("40%"),      40, RGB(243, 220, 76), RGB(80, 80, 80)},
    };
    // clang-format on
    for (int row = 0; row < 3; ++row) {
        // Names the task in a failure message, since the checks below are the same for the three
        // rows.
        SCOPED_TRACE(kTasks[row].Subject.toStdString());
        TTaskBadge *badge = Badge(row);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->Text(), expected[row].Text);
        EXPECT_EQ(badge->Width(), expected[row].Width);
        EXPECT_EQ(badge->Color(), expected[row].Color);
        EXPECT_EQ(badge->ColorText(), expected[row].ColorText);
    }
    // The links stand in the order of the entries: 0 is the overdue task, 1 the one marked done, 2
    // the one at 40 percent.
    const TTaskItemLink *done = Window->TaskTrackingList()->Items(1);
    EXPECT_TRUE(done->Completed());
    EXPECT_EQ(done->State(), tisDone);
    EXPECT_EQ(Window->TaskTrackingList()->Items(2)->State(), tisInProgress);
    EXPECT_TRUE(Window->TaskTrackingList()->Items(0)->OverDue());
}
