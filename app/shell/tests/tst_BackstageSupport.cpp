/*
 * Drives the support page, the computer analysis form and the recommendation mail without a real
 * Outlook. The analysis tests call RunTest with one of the form's test numbers and then split
 * Output() into lines, so they check the report as it reads. Where mail is involved,
 * TMemoryOutlook replaces the backend first; its Store then shows the displayed mails and takes
 * the faults that force the error paths. Messages, which comes with the fixture, collects the
 * message texts.
 */
#include "FakeFormMain.h"
#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.ComputerAnalyze.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Support.h"
#include "Kestrane.Tools.Viduzav.Website.h"
#include "os/KnownFolders.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookMemoryBackend.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QUrl>

TEST_F(ShellFixture, TheSupportPageHidesRemoteSupportAndAnalysisWithoutShift)
{
    TFakeFormMain owner;
    TFrameBackstageSupport page;
    page.InitPart(&owner);
    page.resize(900, 700);
    // isVisible() is true only if the parents are shown too. Without this call the hidden buttons
    // would pass their checks for the wrong reason.
    page.show();
    page.ShowPart();
    EXPECT_TRUE(page.btnUpdate->isVisible());
    EXPECT_TRUE(page.btnTutor->isVisible());
    EXPECT_FALSE(page.btnRemote->isVisible());
    EXPECT_FALSE(page.btnAnalyze->isVisible());
    // Takes the place of a held Shift key, so the test needs no keyboard state.
    page.ShowExpertRows(true);
    EXPECT_TRUE(page.btnRemote->isVisible());
    EXPECT_TRUE(page.btnAnalyze->isVisible());
    // The change log lies beside the program.
    const QUrl changeLog(TFrameBackstageSupport::ChangeLogAddress());
    EXPECT_TRUE(changeLog.isLocalFile());
    EXPECT_TRUE(QFile::exists(changeLog.toLocalFile()));
}

TEST(ComputerAnalyze, TheFacilityLineNamesTheFacilityOfAnErrorCode)
{
    EXPECT_EQ(TFormComputerAnalyze::FacilityLine((4u << 16) | 340u), QStringLiteral("Facility: ITF Code: 340"));
    // The top bit marks the failure and is no part of the facility: 0x80070005 splits into
    // facility 7, named Win32, and code 5 from the low 16 bits.
    EXPECT_EQ(TFormComputerAnalyze::FacilityLine(0x80070005u), QStringLiteral("Facility: Win32 Code: 5"));
    // A facility without a name is printed as four hexadecimal digits, here 0x123 as 0123.
    EXPECT_EQ(TFormComputerAnalyze::FacilityLine((0x123u << 16) | 7u), QStringLiteral("Facility: 0123 Code: 7"));
}

TEST_F(ShellFixture, TheAnalysisNamesVersionAndPathsButNoSecrets)
{
    SettingsStore()->WriteString(Options::Section, Options::TemplatesPath, QStringLiteral("/srv/vorlagen"));
    // The password lies in the same section as the template path, so a report that copied the
    // whole section would be caught.
    SettingsStore()->WriteString(Options::Section, QStringLiteral("Update.Password"), QStringLiteral("geheim-42"));
    // The environment belongs to the whole process, so the variable has to be taken out again
    // after the checks.
    qputenv("KV_ANALYSIS_TOKEN", "token-4711");
    TFormComputerAnalyze form;
    form.RunTest(TFormComputerAnalyze::ttConfiguration);
    const QStringList lines = form.Output().split(u'\n');
    EXPECT_EQ(lines.value(0), QStringLiteral("Version: 6.0.0"));
    EXPECT_EQ(lines.value(1), QStringLiteral("Date: 01.09.2023"));
    EXPECT_TRUE(lines.contains(QStringLiteral("TemplatePath: \"/srv/vorlagen\"")));
    EXPECT_TRUE(lines.filter(QStringLiteral("RichText-Width METRIC:  21.0")).size() == 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("Finished.")));
    for (int test : {int(TFormComputerAnalyze::ttConfiguration), int(TFormComputerAnalyze::ttDetailed),
                     int(TFormComputerAnalyze::ttOutlookInstallation)}) {
        form.RunTest(test);
        EXPECT_FALSE(form.Output().contains(QStringLiteral("geheim-42"))) << test;
        EXPECT_FALSE(form.Output().contains(QStringLiteral("token-4711"))) << test;
        EXPECT_TRUE(form.Output().split(u'\n').contains(QStringLiteral("Finished."))) << test;
    }
    qunsetenv("KV_ANALYSIS_TOKEN");
    // Without the object model's registration, its two keys read as missing
    // and no class lines follow.
    form.RunTest(TFormComputerAnalyze::ttOutlookInstallation);
    EXPECT_TRUE(form.Output().contains(
        QStringLiteral("Outlook Version: Cannot access registry key: Outlook.Application\\CurVer - ")));
    EXPECT_TRUE(
        form.Output().contains(QStringLiteral("GUIID: Cannot access registry key: Outlook.Application\\CLSID - ")));
    EXPECT_FALSE(form.Output().contains(QStringLiteral("Assembly: ")));
}

namespace {

// The Outlook stand-in in memory for the life of the object.
struct TMemoryOutlook
{
    // Store is fetched before the backend is moved away, as the local pointer is empty afterwards.
    // SetBackend hands back the former backend, which is kept for the destructor.
    TMemoryOutlook()
    {
        auto backend = std::make_unique<TOutlookMemoryBackend>();
        Store = backend->Store();
        FPrevious = OutlookAutomation::SetBackend(std::move(backend));
    }
    ~TMemoryOutlook() { OutlookAutomation::SetBackend(std::move(FPrevious)); }
    std::shared_ptr<TOutlookMemoryStore> Store;
    std::unique_ptr<IOutlookBackend> FPrevious;
};

} // namespace

TEST_F(ShellFixture, TheMailAnalysisFramesEachStepAndStopsAtTheFirstError)
{
    // Declared before the form, so the form is destroyed while the memory backend is still in
    // place.
    TMemoryOutlook outlook;
    TFormComputerAnalyze form;
    form.RunTest(TFormComputerAnalyze::ttOutlookMail);
    const QStringList steps = {QStringLiteral("Outlook.CreateItem.Ok"), QStringLiteral("Mail.Recipients.Ok"),
                               QStringLiteral("Mail.Subject.Ok"),       QStringLiteral("Mail.Body.Ok"),
                               QStringLiteral("Mail.Display.Ok"),       QStringLiteral("Finished.")};
    QStringList lines = form.Output().split(u'\n');
    // Only the opening lines are compared in order; the steps further down are looked up singly
    // because Begin lines stand between them.
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList {QStringLiteral("Trying to start outlook..."), QStringLiteral("GetActiveOleObject.Begin"),
                            QStringLiteral("GetActiveOleObject.Ok")}));
    for (const QString &step : steps)
        EXPECT_TRUE(lines.contains(step)) << step.toStdString();
    ASSERT_EQ(outlook.Store->DisplayedMails().size(), 1);
    EXPECT_EQ(outlook.Store->DisplayedMails()[0].Subject, QStringLiteral("Outlook Test"));
    // The information before the test is the only message.
    EXPECT_EQ(Messages.size(), 1);

    // The fault stays set until ClearFaults. This run gets as far as Mail.Recipients.Begin, and
    // the absence of the Ok that the first run wrote shows that RunTest starts with a fresh
    // output.
    outlook.Store->InjectFault(TOutlookCall::RecipientsAdd, TOutlookFault::Raise);
    form.RunTest(TFormComputerAnalyze::ttOutlookMail);
    lines = form.Output().split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Mail.Recipients.Begin")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Mail.Recipients.Ok")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Mail.Subject.Begin")));
    EXPECT_EQ(lines.filter(QStringLiteral("EOleException raised exception with message: ")).size(), 1);
    EXPECT_EQ(lines.last(), QStringLiteral("Finished."));

    // Outlook out of reach: both ways of reaching it are told.
    outlook.Store->ClearFaults();
    // One fault on Open makes both attempts fail, joining a running Outlook and creating a new
    // one.
    outlook.Store->InjectFault(TOutlookCall::Open, TOutlookFault::Raise);
    form.RunTest(TFormComputerAnalyze::ttOutlookMail);
    lines = form.Output().split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("GetActiveOleObject.Error")));
    EXPECT_TRUE(lines.contains(QStringLiteral("CreateOleObject.Error")));
    EXPECT_EQ(lines.last(), QStringLiteral("Finished."));
}

TEST_F(ShellFixture, TheRecommendationIsAMailWithoutRecipients)
{
    TMemoryOutlook outlook;
    TFrameBackstageSupport page;
    page.Recommend();
    ASSERT_EQ(outlook.Store->DisplayedMails().size(), 1);
    const TOutlookMailRecord mail = outlook.Store->DisplayedMails()[0];
    EXPECT_EQ(mail.Subject, QStringLiteral("Kestrane Viduzav"));
    EXPECT_TRUE(mail.Recipients.isEmpty());
    EXPECT_TRUE(mail.Body.startsWith(QStringLiteral("Sehr geehrte Damen und Herren,\r\n\r\nkennen Sie schon")));
    EXPECT_TRUE(mail.Body.contains(Website::BaseAddress() + QStringLiteral(" !")));
    // Outlook out of reach gives the one message.
    outlook.Store->InjectFault(TOutlookCall::Open, TOutlookFault::Raise);
    page.Recommend();
    // Comparing the whole list also proves that the first, successful call left no message.
    EXPECT_EQ(Messages, QStringList {QStringLiteral("MS Outlook konnte auf diesem Rechner nicht gestartet werden.")});
}
