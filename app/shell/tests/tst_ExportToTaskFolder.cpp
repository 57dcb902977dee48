// The wizard against the real other side: todoman lists the tasks it wrote
// into the task folder, and the request mail of a task sent to its owners
// parses with Python's mail parser, its iTIP request attached.
#include "ExportWizardFixture.h"

#include "os/Registry.h"
#include "outlook/OutlookAutomation.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Runs the wizard without a backend set, so its tasks end up as files in folders that outside
// programs can read. The two folders come from the registry options and lie below the fixture's
// own path.
class ExportToTaskFolderTest : public ExportWizardFixture
{
protected:
    void SetUp() override
    {
        ExportWizardFixture::SetUp();
        FPrevious = OutlookAutomation::SetBackend(nullptr);
        TRegistry registry;
        // A failure here ends SetUp and skips the test body, but TearDown still runs. That is why
        // the former backend is stored before this line.
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Kestrane\\Viduzav\\Options"), true));
        registry.WriteString(QStringLiteral("OutlookTaskFolder"), Path(QStringLiteral("calendars/Aufgaben")));
        registry.WriteString(QStringLiteral("OutlookOutboxFolder"), Path(QStringLiteral("outbox")));
    }
    void TearDown() override
    {
        OutlookAutomation::SetBackend(std::move(FPrevious));
        ExportWizardFixture::TearDown();
    }
    // Runs a program to its end and returns its standard output. A program that does not start,
    // takes more than 60 seconds or exits with a code other than 0 fails the test, but the output
    // is returned all the same; callers notice missing data through their own counts.
    QByteArray Run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A home directory of its own keeps the user's configuration out of the result, and the
        // UTF-8 locale lets the umlauts through.
        environment.insert(QStringLiteral("HOME"), Path(QString()));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        return process.readAllStandardOutput();
    }

    std::unique_ptr<IOutlookBackend> FPrevious;
};

// The recipients, subject and every text/calendar part of a message file,
// as JSON.
const char *const kParseMail = R"(
import email, json, sys
from email import policy
with open(sys.argv[1], 'rb') as f:
    message = email.message_from_binary_file(f, policy=policy.default)
parts = [{'type': p.get_content_type(), 'method': p.get_param('method'), 'name': p.get_filename(),
          'text': p.get_content()} for p in message.walk() if p.get_content_type() == 'text/calendar']
body = message.get_body(preferencelist=('plain',))
print(json.dumps({'to': [str(a.addr_spec) for a in message['To'].addresses], 'subject': str(message['Subject']),
                  'body': body.get_content() if body else '', 'calendars': parts}))
)";

} // namespace

TEST_F(ExportToTaskFolderTest, TodomanListsTheExportedTasksAndTheRequestMailParses)
{
    const QString todoman = QStandardPaths::findExecutable(QStringLiteral("todoman"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // A missing program fails the test and does not skip it, so the check cannot drop out
    // unnoticed.
    ASSERT_FALSE(todoman.isEmpty()) << "todoman is installed by scripts/install-deps";
    ASSERT_FALSE(python.isEmpty());
    TenTasks();
    TFormMinutesTaskManagementExportToOutlook wizard(nullptr, &Document, QStringLiteral("Sitzung.mnkt"));
    wizard.PrepareOwners();
    wizard.GoNext();
    wizard.GoNext();
    // Set before the third step, which asks the question and then exports.
    Answers = {mrYes};
    wizard.GoNext();
    ASSERT_EQ(wizard.Page(), TFormMinutesTaskManagementExportToOutlook::pgSummary);
    // Prints the summary on failure, since that is where the wizard lists the errors of single
    // tasks.
    ASSERT_EQ(wizard.ExportedTaskCount(), 10) << wizard.SummaryText()->toPlainText().toStdString();

    const QString config = Path(QStringLiteral("todoman.py"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("path = \"%1/*\"\ncache_path = \"%2\"\ndate_format = \"%Y-%m-%d\"\ntime_format = "
                              "\"%H:%M\"\ndefault_list = \"Aufgaben\"\n")
                   .arg(Path(QStringLiteral("calendars")), Path(QStringLiteral("todoman.sqlite3")))
                   .toUtf8());
    file.close();
    const QJsonArray listed =
        QJsonDocument::fromJson(Run(todoman,
                                    {QStringLiteral("--config"), config, QStringLiteral("--porcelain"),
                                     QStringLiteral("list"), QStringLiteral("--status"), QStringLiteral("ANY")}))
            .array();
    ASSERT_EQ(listed.size(), 10);
    // clang-format off
    const struct { const char *Subject; QDate Due; } expected[] = {
        {"Angebot für den Aushub einholen", QDate(2031, 3, 13)},
        {"Statik prüfen lassen",            QDate(2031, 3, 17)},
        {"Bodengutachten verteilen",        QDate(2031, 3, 31)},
        {"Ziegel bemustern",                QDate(2031, 4, 15)},
        {"Dachdecker anfragen",             QDate(2031, 3, 26)},
        {"Gerüst bestellen",                QDate()},
        {"Termine abstimmen",               QDate(2031, 4, 12)},
        {"Protokoll verteilen",             QDate(2031, 3, 12)},
        {"Baustrom beantragen",             QDate(2031, 3, 17)},
        {"Nachbarn informieren",            QDate(2031, 3, 31)},
    };
    // clang-format on
    for (const auto &task : expected) {
        SCOPED_TRACE(task.Subject);
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const QJsonValue &value) {
            return value.toObject().value(QStringLiteral("summary")).toString() == QString::fromUtf8(task.Subject);
        });
        // Has to end the test when nothing was found, because the iterator is dereferenced next.
        ASSERT_NE(found, listed.end());
        const QJsonObject object = found->toObject();
        const QJsonValue due = object.value(QStringLiteral("due"));
        if (task.Due.isValid())
            EXPECT_EQ(QDateTime::fromSecsSinceEpoch(qint64(due.toDouble())).date(), task.Due);
        else
            EXPECT_TRUE(due.isNull());
    }
    // todoman reads the categories: filtering by the document's category
    // finds every task, by another none.
    const auto listCategory = [&](const QString &category) {
        return QJsonDocument::fromJson(
                   Run(todoman,
                       {QStringLiteral("--config"), config, QStringLiteral("--porcelain"), QStringLiteral("list"),
                        QStringLiteral("--status"), QStringLiteral("ANY"), QStringLiteral("--category"), category}))
            .array()
            .size();
    };
    // The two spaces are meant: the topic is "Bau, Planung", and its comma became a space. Left
    // in, it would have split the text into two categories.
    EXPECT_EQ(listCategory(QStringLiteral("Bau  Planung [Kestrane Viduzav]")), 10);
    // Finding none shows that the filter takes effect and the ten above are not just the whole
    // list.
    EXPECT_EQ(listCategory(QStringLiteral("Sitzung")), 0);

    // The tasks sent to their owners went out as requests in mails of the
    // outbox, handed to the mail client.
    const QStringList mails = QDir(Path(QStringLiteral("outbox"))).entryList({QStringLiteral("*.eml")}, QDir::Files);
    // Every task with an owner that has an address other than the user's.
    ASSERT_EQ(mails.size(), 6) << mails.join(u' ').toStdString();
    // Six of the ten tasks are sent. "Dachdecker anfragen" is the user's own, "Ziegel bemustern"
    // has an owner without an address, "Gerüst bestellen" an unknown one and "Protokoll verteilen"
    // none. Each mail is started once.
    EXPECT_EQ(Shell.Started.size(), 6);
    bool statikFound = false;
    for (const QString &mail : mails) {
        // With "-c" the script's first argument is the mail's path, which it reads as sys.argv[1].
        const QJsonObject parsed = QJsonDocument::fromJson(Run(python,
                                                               {QStringLiteral("-c"), QString::fromUtf8(kParseMail),
                                                                Path(QStringLiteral("outbox/")) + mail}))
                                       .object();
        const QJsonArray calendars = parsed.value(QStringLiteral("calendars")).toArray();
        ASSERT_EQ(calendars.size(), 1) << mail.toStdString();
        const QJsonObject request = calendars.at(0).toObject();
        // The method stands twice, as a parameter of the part's content type and inside the
        // calendar text. Mail clients expect both to agree, so both are checked.
        EXPECT_EQ(request.value(QStringLiteral("method")).toString(), QStringLiteral("REQUEST"));
        const QString ical = request.value(QStringLiteral("text")).toString();
        EXPECT_TRUE(ical.contains(QStringLiteral("METHOD:REQUEST")));
        EXPECT_TRUE(ical.contains(QStringLiteral("BEGIN:VTODO")));
        // The checks above hold for each mail; the ones below are made for a single task with two
        // owners.
        if (parsed.value(QStringLiteral("subject")).toString() != QStringLiteral("Statik prüfen lassen"))
            continue;
        statikFound = true;
        QStringList to;
        for (const QJsonValue &address : parsed.value(QStringLiteral("to")).toArray())
            to << address.toString();
        EXPECT_EQ(to, QStringList({"anna@example.org", "karl@example.org"}));
        EXPECT_TRUE(ical.contains(QStringLiteral("SUMMARY:Statik prüfen lassen")));
        EXPECT_TRUE(ical.contains(QStringLiteral("ATTENDEE")));
        EXPECT_TRUE(parsed.value(QStringLiteral("body")).toString().contains(QStringLiteral("AUFGABE 1.1.2:")));
    }
    // Without this flag the loop would also pass if no mail had the subject and the detailed
    // checks were skipped each time.
    EXPECT_TRUE(statikFound);
}
