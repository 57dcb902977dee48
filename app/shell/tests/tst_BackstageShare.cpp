// GLib's headers use "signals" as a name, which Qt's headers define as a
// keyword; they come first.
#include <gmime/gmime.h>

#include "FakeFormMain.h"
#include "ModalDialogs.h"
#include "ShellFixture.h"

#include "KV.Utils.Files.h"
#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Design.Select.Form.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Share.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookMemoryBackend.h"
#include "rtl/Classes.h"
#include "rtl/DateUtils.h"
#include "rtl/FormatSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Written to the settings in SetUp; the mail texts are expected to quote this address.
const QString kSite = QStringLiteral("https://viduzav.kestrane.example");

// A document with participants and entries, copied to the page by a fake
// window; the mail program in memory.
class BackstageShareTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        SettingsStore()->WriteString(Options::Section, QStringLiteral("Website.Address"), kSite);
        auto backend = std::make_unique<TOutlookMemoryBackend>();
        // The store is shared with the backend and has to be fetched before the backend is handed
        // over. Through it the tests read the mails and inject faults.
        Outlook = backend->Store();
        // Returns the backend used so far, which TearDown puts back.
        Previous = OutlookAutomation::SetBackend(std::move(backend));
        MakePage();
        TMinutesData &document = Main.Document;
        document.SetTopic(QStringLiteral("Jour fixe"));
        AddContact("AB", "Anna Berg", "anna@example.org");
        // The contact without an address must be skipped, so the usual recipients are the first
        // and the third.
        AddContact("CD", "Carl Dorn", "");
        AddContact("EF", "Eva Falk", "eva@example.org");
        TMinutesItem *item = document.Items()->Add();
        item->SetKind(ikFinding);
        // Angle brackets, an ampersand and quotes show whether a mail escapes the text.
        item->SetText(QStringLiteral("Budget <genehmigt> & \"frei\""));
        // Attachments take their name from this file: Jour fixe.mnkt for the document and Jour
        // fixe.pdf for the PDF.
        Main.Filename = Path(QStringLiteral("Jour fixe.mnkt"));
    }
    void TearDown() override
    {
        // The page goes first, then the module, and the mail backend is exchanged once neither
        // exists any more.
        Page.reset();
        Module.reset();
        OutlookAutomation::SetBackend(std::move(Previous));
        ShellFixture::TearDown();
    }
    // The data module reads the recommendation setting when it is made.
    void MakePage()
    {
        // A test that changes a setting calls this again, so the old page and module are released
        // first, the page before the module.
        Page.reset();
        Module.reset();
        Module = std::make_unique<TKestraneMinutesDataModule>();
        // The name looks like markup on purpose: HTML mails must escape it, plain mails must keep
        // it as it is.
        Module->ActiveUser()->SetFullName(QStringLiteral("Ute <Nutzer>"));
        Page = std::make_unique<TFrameBackstageShare>();
        Page->InitPart(&Main);
    }
    void AddContact(const char *initials, const char *name, const char *mail)
    {
        // Add without an argument creates the contact inside the document, which keeps owning it;
        // the pointer is just used to fill it.
        TMinutesContact *contact = Main.Document.Contacts()->Add();
        contact->SetKuerzel(QString::fromUtf8(initials));
        contact->SetFullName(QString::fromUtf8(name));
        contact->SetEMail(QString::fromUtf8(mail));
    }
    // Expects exactly one displayed mail. If there is none, the failure is noted and an empty
    // record returned, so the caller's checks do not read past an empty list.
    TOutlookMailRecord OnlyMail() const
    {
        const QList<TOutlookMailRecord> mails = Outlook->DisplayedMails();
        EXPECT_EQ(mails.size(), 1);
        return mails.isEmpty() ? TOutlookMailRecord() : mails.first();
    }
    // Plain bodies separate their lines with CR LF.
    static QStringList BodyLines(const TOutlookMailRecord &mail) { return mail.Body.split(QStringLiteral("\r\n")); }
    // Prepares the PDF path: loads the designs and registers an answer for the chooser, which
    // takes the first design and confirms. It has to run before the click, since the modal dialog
    // holds up the click until it is closed.
    void UseDesigns()
    {
        ScanDefaultDesignFiles();
        ASSERT_TRUE(DesignTemplatesAvailable());
        OnModal<TFormDesignSelect>([](TFormDesignSelect *chooser) {
            chooser->DesignList()->setCurrentRow(0);
            chooser->OKButton()->click();
        });
    }

    TFakeFormMain Main;
    std::unique_ptr<TKestraneMinutesDataModule> Module;
    std::unique_ptr<TFrameBackstageShare> Page;
    std::shared_ptr<TOutlookMemoryStore> Outlook;
    std::unique_ptr<IOutlookBackend> Previous;
};

TEST_F(BackstageShareTest, TheIntroductionNamesWhatTheDocumentHas)
{
    // A document without topic, date or place gives the bare sentence. What is filled in
    // afterwards adds a part each.
    TMinutesData document;
    EXPECT_EQ(TFrameBackstageShare::IntroductionSentence(document),
              QStringLiteral("anbei erhalten Sie das Protokoll zu unserer Besprechung."));
    // The blanks around the topic and the double blank in the place test the tidying: the sentence
    // has "Planung" and "Raum 3".
    document.SetTopic(QStringLiteral("  Planung  "));
    // The expected text formats the same date with the same pattern, so the test holds for
    // whatever long date format is set.
    document.SetAppointmentDate(EncodeDate(2031, 3, 14));
    document.SetAppointmentStartTime(EncodeTime(9, 0, 0, 0));
    document.SetAppointmentEndTime(EncodeTime(10, 30, 0, 0));
    document.SetOrt(QStringLiteral("Raum  3"));
    EXPECT_EQ(TFrameBackstageShare::IntroductionSentence(document),
              QStringLiteral("anbei erhalten Sie das Protokoll zu unserer Besprechung zum Thema \"Planung\" vom ") +
                  FormatDateTime(QStringLiteral("dddddd"), EncodeDate(2031, 3, 14)) +
                  QStringLiteral(" von 09:00 - 10:30 Uhr (Raum 3)."));
}

TEST_F(BackstageShareTest, TheHtmlMailCarriesTheMinutesInItsBodyWithEveryTextEscaped)
{
    // Markup in the topic and the place must reach the mail as text. Together with the user's name
    // and the entry from SetUp, this covers four sources of text.
    Main.Document.SetTopic(QStringLiteral("<b>Jour</b> & \"fixe\""));
    Main.Document.SetOrt(QStringLiteral("<script>alert(1)</script>"));
    Page->btnSendAsMail->click();
    const TOutlookMailRecord mail = OnlyMail();
    EXPECT_EQ(mail.Recipients, (QStringList {QStringLiteral("anna@example.org"), QStringLiteral("eva@example.org")}));
    // The subject is no HTML, so it stays unescaped.
    EXPECT_EQ(mail.Subject, QStringLiteral("<b>Jour</b> & \"fixe\""));
    const QString html = mail.HTMLBody;
    // The raw forms must be missing and the escaped ones present. Checking just the first would
    // also pass if the text were left out.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>Jour")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(html.contains(QStringLiteral("Ute <Nutzer>")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;Jour&lt;/b&gt; &amp;"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Ute &lt;Nutzer&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("Budget &lt;genehmigt&gt;")));
    // The rendered minutes stand inside the mail's one body, after the text.
    EXPECT_EQ(html.count(QStringLiteral("<body>")), 1);
    EXPECT_EQ(html.count(QStringLiteral("</body>")), 1);
    // The order wanted is closing words, table, end of body. A missing table gives -1 and fails
    // the first comparison.
    const qsizetype table = html.indexOf(QStringLiteral("<table"));
    EXPECT_GT(table, html.indexOf(QStringLiteral("Mit freundlichen Grüßen")));
    EXPECT_LT(table, html.indexOf(QStringLiteral("</body>")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<a href=\"") + kSite + QStringLiteral("\">") + kSite + QStringLiteral("</a>!")));
    // The box for sending the document along is not ticked here.
    EXPECT_TRUE(mail.Attachments.isEmpty());
}

TEST_F(BackstageShareTest, TheHtmlMailAttachesTheDocumentWhenAskedAndRefusesAnEmptyOne)
{
    Page->cbSendEMailWithDoc->setChecked(true);
    Page->btnSendAsMail->click();
    // The count is asserted first, because the next line reads the first attachment.
    ASSERT_EQ(OnlyMail().Attachments.size(), 1);
    EXPECT_EQ(QFileInfo(OnlyMail().Attachments.first().FileName).fileName(), QStringLiteral("Jour fixe.mnkt"));

    Main.Document.Items()->Clear();
    Page->btnSendAsMail->click();
    // Still the one mail from the first click: the second click ended in the message instead.
    EXPECT_EQ(Outlook->DisplayedMails().size(), 1);
    EXPECT_EQ(Messages,
              QStringList {
                  QStringLiteral("Dieses Protokoll enthält keine Einträge, die als E-Mail versendet werden können.")});
}

TEST_F(BackstageShareTest, ThePlainMailLeavesRoomForTheUsersText)
{
    Page->btnSendMail->click();
    const TOutlookMailRecord mail = OnlyMail();
    // The whole body is compared, so a line too many or a missing blank line fails. The user's
    // name stands unescaped because this is plain text.
    EXPECT_EQ(
        BodyLines(mail),
        (QStringList {QStringLiteral("Sehr geehrte Damen und Herren,"), QString(), QStringLiteral("[IHR TEXT]"),
                      QString(), QStringLiteral("Mit freundlichen Grüßen"), QStringLiteral("Ute <Nutzer>"), QString(),
                      QStringLiteral("PS: Nutzen Sie schon Kestrane Viduzav um Ihre Besprechungen einfach zu "
                                     "dokumentieren? Weitere Informationen und kostenloser Download unter ") +
                          kSite + QStringLiteral(" !")}));
    EXPECT_TRUE(mail.HTMLBody.isEmpty());
}

TEST_F(BackstageShareTest, WithoutTheRecommendationTheAttachmentMailTellsWhereToGetTheProgram)
{
    SettingsStore()->WriteBool(Options::Section, Options::AdvertisingRecommendationShow, false);
    // The module read the setting when SetUp made it, so a new module and page are needed for the
    // change to count.
    MakePage();
    Page->btnSendMailWithAttachment->click();
    const QStringList lines = BodyLines(OnlyMail());
    EXPECT_EQ(lines.at(2),
              QStringLiteral("anbei erhalten Sie das Protokoll zu unserer Besprechung zum Thema "
                             "\"Jour fixe\"."));
    EXPECT_EQ(
        lines.last(),
        QStringLiteral("PS: Um das angefügte Protokoll zu öffnen bzw. zu bearbeiten, benötigen Sie das kostenlose "
                       "Softwaretool Kestrane Viduzav, welches Sie unter ") +
            kSite + QStringLiteral(" herunterladen können."));

    UseDesigns();
    // The second mail of this test, hence index 1 below.
    Page->btnSendMailWithAttachmentPDF->click();
    ASSERT_EQ(Outlook->DisplayedMails().size(), 2);
    // The PDF mail then has no postscript at all.
    EXPECT_EQ(BodyLines(Outlook->DisplayedMails().at(1)).last(), QStringLiteral("Ute <Nutzer>"));
}

TEST_F(BackstageShareTest, AnUnsavedDocumentIsAttachedUnderTheNewDocumentsNameAndNoFileStays)
{
    // Without a file name the page has to write the document to a temporary file before it can
    // attach it.
    Main.Filename.clear();
    Main.Document.SetTopic(QStringLiteral("Entwurf"));
    // The list belongs to the whole program and may already hold entries, so the growth is
    // compared and not the total.
    const qsizetype before = KVTempFileList()->Count();
    Page->btnSendMailWithAttachment->click();
    const TOutlookMailRecord mail = OnlyMail();
    ASSERT_EQ(mail.Attachments.size(), 1);
    // A reference into the local mail record, which therefore has to live until the last check.
    const TOutlookAttachmentRecord &attachment = mail.Attachments.first();
    EXPECT_EQ(QFileInfo(attachment.FileName).fileName(), QStringLiteral("Neues Protokoll.mnkt"));
    TMinutesData attached;
    TMemoryStream stream;
    stream.WriteBuffer(attachment.Content.constData(), attachment.Content.size());
    // Writing leaves the position at the end; loading starts from the current position.
    stream.SetPosition(0);
    attached.LoadFromStream(&stream);
    // The content was kept by the mail store, so it can be read although the file itself is
    // already deleted.
    EXPECT_EQ(attached.Topic(), QStringLiteral("Entwurf"));
    // The file went at once, its private folder goes with the program.
    EXPECT_FALSE(QFileInfo::exists(attachment.FileName));
    const QString folder = QFileInfo(attachment.FileName).absolutePath();
    // The temporary folder's path is tidied first, so that a different spelling, such as a
    // trailing slash, does not spoil the comparison.
    EXPECT_TRUE(folder.startsWith(QDir::cleanPath(KnownFolders::UserTempFolder())));
    // One new entry for the mail. It names the folder, with "$$" in front, and not the single
    // file.
    EXPECT_EQ(KVTempFileList()->Count(), before + 1);
    EXPECT_TRUE(KVTempFileList()->Contains(QStringLiteral("$$") + folder));
}

TEST_F(BackstageShareTest, ThePdfMailAttachesThePdfOfTheChosenDesignAndACancelStartsNoMail)
{
    ScanDefaultDesignFiles();
    // The first chooser is cancelled; the next one gets its answer from UseDesigns.
    OnModal<TFormDesignSelect>([](TFormDesignSelect *chooser) { chooser->reject(); });
    Page->btnSendMailWithAttachmentPDF->click();
    EXPECT_TRUE(Outlook->DisplayedMails().isEmpty());
    // The design is chosen before the mail program is reached, so a cancel does not even open
    // Outlook.
    EXPECT_EQ(Outlook->CallCount(TOutlookCall::Open), 0);

    UseDesigns();
    Page->btnSendMailWithAttachmentPDF->click();
    const TOutlookMailRecord mail = OnlyMail();
    ASSERT_EQ(mail.Attachments.size(), 1);
    EXPECT_EQ(QFileInfo(mail.Attachments.first().FileName).fileName(), QStringLiteral("Jour fixe.pdf"));
    // The signature a PDF file begins with, which shows that the content is a PDF and not just the
    // name.
    EXPECT_TRUE(mail.Attachments.first().Content.startsWith("%PDF"));
    // With the recommendation switched on the PDF mail ends with it. Switched off, as tested
    // further above, it ends with the user's name.
    EXPECT_EQ(BodyLines(mail).last(),
              QStringLiteral("PS: Nutzen Sie schon Kestrane Viduzav um Ihre Besprechungen einfach zu dokumentieren? "
                             "Weitere Informationen und kostenloser Download unter ") +
                  kSite + QStringLiteral(" !"));
}

TEST_F(BackstageShareTest, OutlookOutOfReachIsToldAndAFailingAttachmentShowsNoMail)
{
    // Fails while Outlook is being opened, before there is a mail to fill.
    Outlook->InjectFault(TOutlookCall::Open, TOutlookFault::Raise, 1);
    Page->btnSendMail->click();
    EXPECT_EQ(Messages, QStringList {QStringLiteral("MS Outlook konnte auf diesem Rechner nicht gestartet werden.")});

    // Cleared so that the count below belongs to the second fault alone.
    Messages.clear();
    Outlook->InjectFault(TOutlookCall::AttachmentsAdd, TOutlookFault::Raise);
    Page->btnSendMailWithAttachment->click();
    EXPECT_EQ(Messages.size(), 1);
    // The mail is displayed after its attachment went in, so a failure there leaves no half-made
    // mail on the screen.
    EXPECT_TRUE(Outlook->DisplayedMails().isEmpty());
}

TEST_F(BackstageShareTest, NoParticipantWithAnAddressGivesAMailWithoutRecipients)
{
    // Replaces the three contacts with one who has no address. The mail opens all the same, and
    // the user can enter the recipients.
    Main.Document.Contacts()->Clear();
    AddContact("CD", "Carl Dorn", "");
    Page->btnSendMail->click();
    EXPECT_TRUE(OnlyMail().Recipients.isEmpty());
}

// The desktop's mail client stand-in: a recording xdg-email first on the
// path, the real outbox and shell behind the page.
class BackstageShareDesktopTest : public BackstageShareTest
{
protected:
    void SetUp() override
    {
        BackstageShareTest::SetUp();
        // Takes the memory backend out again, so the page mails by way of the desktop. The backend
        // from before the test still waits in Previous for the base TearDown.
        OutlookAutomation::SetBackend(nullptr);
        const QString bin = Path(QStringLiteral("bin"));
        QDir().mkpath(bin);
        Record = Path(QStringLiteral("xdg-email.args"));
        QFile script(bin + QStringLiteral("/xdg-email"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Writes every argument followed by a zero byte, since an argument may itself contain
        // blanks or line breaks. The record is written under a second name and renamed at the end,
        // so a waiting test never finds it half written.
        script.write("#!/bin/sh\n"
                     "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$KV_XDG_EMAIL_RECORD.part\"\n"
                     "mv \"$KV_XDG_EMAIL_RECORD.part\" \"$KV_XDG_EMAIL_RECORD\"\n");
        script.close();
        // The script needs the execute right to be started as a program.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FPath = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ':' + FPath);
        qputenv("KV_XDG_EMAIL_RECORD", Record.toLocal8Bit());
    }
    void TearDown() override
    {
        // The environment belongs to the whole test process, so it is put back for the tests that
        // follow.
        qputenv("PATH", FPath);
        qunsetenv("KV_XDG_EMAIL_RECORD");
        BackstageShareTest::TearDown();
    }
    // The arguments the client was started with, once it has written them.
    QStringList Arguments() const
    {
        // The client runs as a process of its own and may finish after the click has returned. The
        // record is looked for every 20 ms, for at most 10 seconds, with the event loop running in
        // between.
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(Record) && waited.elapsed() < 10000)
            QTest::qWait(20);
        // If the client never wrote its record, opening fails and the list is empty, which the
        // caller asserts against.
        QFile file(Record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
        // A zero byte also follows the last argument, so splitting leaves an empty piece at the
        // end: "a", "b" and "" for two arguments.
        arguments.removeLast();
        return arguments;
    }

    QString Record;
    QByteArray FPath;
};

// Lets a unique_ptr hold a GObject: leaving the scope drops the one reference the pointer owns.
template<typename T>
struct TUnref
{
    void operator()(T *object) const { g_object_unref(object); }
};

// A parsed message file and the parts a mail client shows.
struct TParsedMail
{
    QString To;
    QString Subject;
    QString Html;
    QString AttachmentName;
    QByteArray Attachment;
};

// Reads a message file with GMime and not with the program's own code, so writer and reader cannot
// share a mistake. A file that cannot be opened or parsed gives a result with empty fields.
TParsedMail ParseMail(const QString &fileName)
{
    g_mime_init();
    TParsedMail parsed;
    std::unique_ptr<GMimeStream, TUnref<GMimeStream>> stream(
        g_mime_stream_file_open(fileName.toLocal8Bit().constData(), "r", nullptr));
    if (!stream)
        return parsed;
    std::unique_ptr<GMimeParser, TUnref<GMimeParser>> parser(g_mime_parser_new_with_stream(stream.get()));
    std::unique_ptr<GMimeMessage, TUnref<GMimeMessage>> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message)
        return parsed;
    // GMime allocates this string for the caller, so it is freed once its text has been copied.
    // The subject below belongs to the message and is not freed.
    char *to = internet_address_list_to_string(g_mime_message_get_to(message.get()), nullptr, FALSE);
    parsed.To = QString::fromUtf8(to);
    g_free(to);
    parsed.Subject = QString::fromUtf8(g_mime_message_get_subject(message.get()));
    GMimePartIter *iter = g_mime_part_iter_new(g_mime_message_get_mime_part(message.get()));
    do {
        GMimeObject *current = g_mime_part_iter_get_current(iter);
        // Containers such as multipart are passed over. In a do loop, continue goes to the
        // condition, so the iterator still moves on.
        if (!current || !GMIME_IS_PART(current))
            continue;
        GMimePart *part = GMIME_PART(current);
        GMimeContentType *type = g_mime_object_get_content_type(current);
        // An HTML part is taken as the mail's text. Another part counts as the attachment if it
        // has a file name, and a plain text part without one is ignored.
        if (GMIME_IS_TEXT_PART(current) && g_mime_content_type_is_type(type, "text", "html")) {
            char *text = g_mime_text_part_get_text(GMIME_TEXT_PART(current));
            parsed.Html = QString::fromUtf8(text);
            g_free(text);
        } else if (const char *name = g_mime_part_get_filename(part)) {
            parsed.AttachmentName = QString::fromUtf8(name);
            std::unique_ptr<GMimeStream, TUnref<GMimeStream>> out(g_mime_stream_mem_new());
            // Undoes the transfer encoding, so the bytes are those of the attached file.
            g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(part), out.get());
            GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
            // The byte array belongs to the memory stream and ends with this block, so the bytes
            // are copied.
            parsed.Attachment = QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
        }
    } while (g_mime_part_iter_next(iter));
    g_mime_part_iter_free(iter);
    return parsed;
}

TEST_F(BackstageShareDesktopTest, TheMailReachesTheMailClientAsArgumentsAndAsAMessageFile)
{
    // A shell would split this topic at the semicolon and run the part in brackets. Arriving
    // unchanged as one argument shows that no shell is involved.
    Main.Document.SetTopic(QStringLiteral("Jour fixe; $(id) <b>"));
    Page->cbSendEMailWithDoc->setChecked(true);
    Page->btnSendAsMail->click();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    const QStringList arguments = Arguments();
    // An empty list means the client was never started, and first() must not be called on it.
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(arguments.first(), QStringLiteral("--utf8"));
    const qsizetype subject = arguments.indexOf(QStringLiteral("--subject"));
    // A missing option gives -1, and the value would then be looked up at the wrong place.
    ASSERT_GE(subject, 0);
    EXPECT_EQ(arguments.at(subject + 1), QStringLiteral("Jour fixe; $(id) <b>"));
    const qsizetype attach = arguments.indexOf(QStringLiteral("--attach"));
    ASSERT_GE(attach, 0);
    EXPECT_EQ(QFileInfo(arguments.at(attach + 1)).fileName(), QStringLiteral("Jour fixe.mnkt"));
    // The recipients stand at the end without an option in front, the contact without an address
    // left out.
    EXPECT_EQ(arguments.mid(arguments.size() - 2),
              (QStringList {QStringLiteral("anna@example.org"), QStringLiteral("eva@example.org")}));

    // The message file next to the attachment's folder, read as a mail
    // client reads it.
    const QFileInfo attachmentFolder(QFileInfo(arguments.at(attach + 1)).absolutePath());
    // The message file has the name of the attachment's folder and lies beside it: an attachment
    // X/Jour fixe.mnkt goes with X.eml.
    const TParsedMail mail =
        ParseMail(attachmentFolder.absolutePath() + u'/' + attachmentFolder.fileName() + QStringLiteral(".eml"));
    EXPECT_EQ(mail.To, QStringLiteral("anna@example.org, eva@example.org"));
    EXPECT_EQ(mail.Subject, QStringLiteral("Jour fixe; $(id) <b>"));
    // The header keeps the topic as typed, while the HTML body escapes its angle brackets.
    EXPECT_TRUE(mail.Html.contains(QStringLiteral("Jour fixe; $(id) &lt;b&gt;"))) << mail.Html.toStdString();
    EXPECT_TRUE(mail.Html.contains(QStringLiteral("Budget &lt;genehmigt&gt;")));
    EXPECT_LT(mail.Html.indexOf(QStringLiteral("<table")), mail.Html.indexOf(QStringLiteral("</body>")));
    EXPECT_EQ(mail.AttachmentName, QStringLiteral("Jour fixe.mnkt"));
    // The bytes taken from the message must load as a document again, holding the one entry from
    // SetUp.
    TMinutesData attached;
    TMemoryStream stream;
    stream.WriteBuffer(mail.Attachment.constData(), mail.Attachment.size());
    stream.SetPosition(0);
    attached.LoadFromStream(&stream);
    EXPECT_EQ(attached.Items()->Count(), 1);
}

} // namespace
