/*
 * Tests the tutor window from turning its markup into HTML to delivering its commands to the main
 * window. The fixture writes a small topic file and a page frame, opens a TFormTutor on them and
 * drives it with the kestrane:call addresses that the markup's links turn into. The key in such an
 * address decides what happens: LINK.TOPIC shows a topic and extends the history, LINK.WEB opens a
 * web address through the shell, and LINK.CMD closes the window and passes a command to the
 * channel. The channel delivers from the event loop, so a test has to let events run before it
 * looks for the effect.
 */
#include "ShellFixture.h"

#include "ImageContainer.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Tutor.Commands.h"
#include "Kestrane.Tools.Viduzav.Tutor.Form.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "testing/ExceptionText.h"
#include "testing/RecordingShell.h"
#include "ui/WebBrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// One topic as WriteTopics stores it. Name and Action are read as Latin-1 and Text as UTF-8, so
// umlauts in these UTF-8 sources belong in Text only.
struct TTopic
{
    const char *Name;
    const char *Text;
    // Empty for a topic without a show action; it must not be null, because WriteTopics reads its
    // first character.
    const char *Action;
    QSize PictureSize;
};

// A topic file of its own beside a frame that shows where the text goes.
class TutorTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // QFile creates no folders on opening, so the folder has to exist before the frame and the
        // topics are written into it.
        QDir().mkpath(Path(QStringLiteral("tutor")));
        // The braces mark where the topic's text begins and ends, so a comparison with "{B}" also
        // notices text that is missing or left over from another topic.
        WriteFrame(QStringLiteral("<body>{[TUTOR.CONTENT]}</body>"));
    }

    void WriteFrame(const QString &frame)
    {
        QFile file(Path(QStringLiteral("tutor/styles.dat")));
        // A failed ASSERT leaves only this helper, not the test that called it. The file is
        // flushed and closed when it goes out of scope, before a form reads it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(frame.toUtf8());
    }

    // Writes to the same path at each call, so a second call replaces the topics under a window
    // that is already open. The reload test depends on this.
    QString WriteTopics(std::initializer_list<TTopic> topics)
    {
        TImageContainerList list;
        for (const TTopic &topic : topics) {
            auto container = std::make_unique<TImageContainer>();
            container->SetName(QString::fromLatin1(topic.Name));
            container->SetDescription(QString::fromUtf8(topic.Text));
            container->Attributes().Add(QStringLiteral("Headline=Über ") + QString::fromLatin1(topic.Name));
            // The attribute is left out altogether when there is no action, instead of being
            // stored with an empty value.
            if (*topic.Action)
                container->Attributes().Add(QStringLiteral("OnShow.Action=") + QString::fromLatin1(topic.Action));
            QImage image(topic.PictureSize, QImage::Format_RGB32);
            image.fill(Qt::red);
            TPngImage png;
            png.SetImage(image);
            container->Picture().SetGraphic(&png);
            list.Add(std::move(container));
        }
        const QString fileName = Path(QStringLiteral("tutor/tutor.de.dcp"));
        list.SaveToFile(fileName);
        return fileName;
    }

    // The picture sizes cover the three ways of fitting a 500 by 250 panel: "index" is too wide,
    // "A" is too high, and the others fit exactly. Only "C" has a show action, so visiting the
    // other topics sends no command.
    QString StandardTopics()
    {
        return WriteTopics({
            {"index", "Start [LINK]A[WITHCAPTION]zu A[/LINK]", "", QSize(1000, 250)},
            {"A", "A", "", QSize(500, 500)},
            {"B", "B", "", QSize(500, 250)},
            {"C", "C", "Tutor.StartWith:=false", QSize(500, 250)},
            {"D", "D", "", QSize(500, 250)},
        });
    }

    // Keeps the order the form needs: the topics are loaded before the home page is set, because
    // setting it looks the topic up and shows it. The home page is also the first history entry,
    // so one link followed afterwards makes a count of 2.
    std::unique_ptr<TFormTutor> Open(const QString &fileName, TTutorCommandChannel *commands = nullptr)
    {
        auto form = std::make_unique<TFormTutor>(nullptr, commands);
        form->SetFilename(fileName);
        form->LoadContent(fileName);
        form->SetHomepage(QStringLiteral("index"));
        return form;
    }

    // Builds the address a link in the page carries: "LINK.TOPIC" and "A" give
    // kestrane:call('LINK.TOPIC=A');
    static QString Call(const QString &key, const QString &value)
    {
        return QStringLiteral("kestrane:call('") + key + u'=' + value + QStringLiteral("');");
    }

    // The browser's plain text has no tags, so a link counts with its caption only: the index page
    // reads "{Start zu A}".
    static QString Shown(const TFormTutor &form) { return form.Browser()->toPlainText(); }

    // Runs the call on the tutor window once it shows modally.
    static void WhenShown(std::function<void(TFormTutor *)> call)
    {
        // Has to be set up before the modal call, which blocks the test until the window closes.
        // The timer then fires inside the window's own event loop.
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, call] {
            // Loading and showing the window let events run before its own
            // loop does: only inside that loop can the window be closed.
            auto *form = qobject_cast<TFormTutor *>(QApplication::activeModalWidget());
            // QEventLoop::exec raises the level while processEvents does not. A tick that comes
            // too early does nothing, and the next one tries again 5 ms later.
            if (form && QThread::currentThread()->loopLevel() > 0) {
                poll->deleteLater();
                // Stopped before the call, so that events run by the call cannot start it a second
                // time. The timer is deleted later because its own slot is still running here.
                poll->stop();
                call(form);
            }
        });
        poll->start(5);
    }
};

} // namespace

// Escaping has to come first: done last, it would turn the generated <b> into visible text. The
// cases also fix that tags count in upper case only, that a blank line becomes </p> while a single
// line break stays, and that a link without a kind leads to a topic.
TEST(TutorMarkup, EscapesTheTextBeforeItTurnsTheMarkupIntoHtml)
{
    // clang-format off
    const struct { const char *markup; const char *html; } cases[] = {
        {"a < b & c > d", "a &lt; b &amp; c &gt; d"},
        {"[B]<fett>[/B]", "<b>&lt;fett&gt;</b>"},
        {"[H]Titel[/H][LIST][ITEM]eins[/ITEM][/LIST]", "<h2>Titel</h2><ul><li>eins</li></ul>"},
        {"eins\r\nzwei\r\n\r\ndrei[PAR]vier[BR]", "eins\r\nzwei</p>drei</p>vier<br>"},
        {"[b]klein[/b]", "[b]klein[/b]"},
        {"[LINK]grid[WITHCAPTION]Einträge[/LINK]",
         "<a href=\"kestrane:call('LINK.TOPIC=grid');\">Einträge</a>"},
        {"[LINK=WEB]https://example.org[WITHCAPTION]Web[/LINK]",
         "<a href=\"kestrane:call('LINK.WEB=https://example.org');\">Web</a>"},
        {"[LINK=CMD]Backstage.New.Show[WITHCAPTION]Neu[/LINK]",
         "<a href=\"kestrane:call('LINK.CMD=Backstage.New.Show');\">Neu</a>"},
        {"[NEXT]kinds[/NEXT]",
         "<div id=\"right\"><a href=\"kestrane:call('LINK.TOPIC=kinds');\">WEITER ></a></div>"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(TFormTutor::MarkupToHTML(QString::fromUtf8(c.markup)), QString::fromUtf8(c.html)) << c.markup;
}

TEST_F(TutorTest, ShowsATopicsPictureHeadlineAndTextInTheFrame)
{
    auto form = Open(StandardTopics());
    EXPECT_EQ(form->size(), QSize(500, 631));
    EXPECT_EQ(form->HeadlineBar()->text(), QStringLiteral("  Über index"));
    EXPECT_EQ(Shown(*form), QStringLiteral("{Start zu A}"));
    // A picture twice as wide as high takes the panel's height and is cut
    // at the right; a square one takes the panel's width and is cut below.
    const QImage wide = form->PicturePanel()->pixmap().toImage();
    // "index" is 1000 by 250: at the panel's height it stays 1000 wide, and the right 500 pixels
    // are cut off.
    EXPECT_EQ(wide.size(), QSize(500, 250));
    // The bottom right pixel is red only if the picture covers the whole panel, with no strip left
    // free at either edge.
    EXPECT_EQ(wide.pixelColor(499, 249), QColor(Qt::red));
    form->ShowTopic(QStringLiteral("A"));
    const QImage square = form->PicturePanel()->pixmap().toImage();
    EXPECT_EQ(square.pixelColor(499, 249), QColor(Qt::red));
    form->ShowTopic(QStringLiteral("D"));
    EXPECT_EQ(form->PicturePanel()->pixmap().toImage().pixelColor(499, 249), QColor(Qt::red));
}

TEST_F(TutorTest, FollowingANewLinkAfterGoingBackForgetsTheTopicsAhead)
{
    auto form = Open(StandardTopics());
    EXPECT_FALSE(form->BackButton()->isEnabled());
    for (const char *topic : {"A", "B", "C"})
        EXPECT_TRUE(form->BeforeNavigate(Call(QStringLiteral("LINK.TOPIC"), QString::fromLatin1(topic))));
    // The text is the number of entries followed by their names in order.
    EXPECT_EQ(form->History().AsText(), QStringLiteral("4   index, A, B, C"));
    form->GoBack();
    form->GoBack();
    EXPECT_EQ(form->CurrentTopic(), QStringLiteral("A"));
    EXPECT_TRUE(form->ForwardButton()->isEnabled());
    // The key is matched without regard to case. From "A", the new link drops "B" and "C" and
    // appends "D", so four entries become three.
    form->BeforeNavigate(Call(QStringLiteral("link.topic"), QStringLiteral("D")));
    EXPECT_EQ(form->History().AsText(), QStringLiteral("3   index, A, D"));
    EXPECT_FALSE(form->ForwardButton()->isEnabled());
    EXPECT_TRUE(form->BackButton()->isEnabled());
    // The topic shown already adds nothing.
    form->BeforeNavigate(Call(QStringLiteral("LINK.TOPIC"), QStringLiteral("D")));
    EXPECT_EQ(form->History().Count(), 3);
    EXPECT_EQ(Shown(*form), QStringLiteral("{D}"));
}

TEST_F(TutorTest, AnUnknownTopicIsAnErrorAndTheWindowStaysAsItWas)
{
    auto form = Open(StandardTopics());
    form->BeforeNavigate(Call(QStringLiteral("LINK.TOPIC"), QStringLiteral("B")));
    // Called directly, ShowTopic lets the exception through to its caller. The topic is looked up
    // before anything changes, which is why "B" is still current and still in the page.
    EXPECT_EQ(MessageOf([&] { form->ShowTopic(QStringLiteral("Nirgends")); }),
              QStringLiteral("Exception: Undefined Topic \"Nirgends\""));
    EXPECT_EQ(form->CurrentTopic(), QStringLiteral("B"));
    EXPECT_EQ(Shown(*form), QStringLiteral("{B}"));
    // Clicked in the page, the error reaches the user as a message.
    form->Browser()->OnBeforeNavigate(Call(QStringLiteral("LINK.TOPIC"), QStringLiteral("Nirgends")));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Undefined Topic \"Nirgends\""))) << Messages[0].toStdString();
    // The failed topic was not added, so going back and forward cannot lead to it.
    EXPECT_EQ(form->History().AsText(), QStringLiteral("2   index, B"));
    // A home page that the file does not hold raises as well.
    TFormTutor other;
    // Uses the file StandardTopics wrote above, which has "index" but no "Start".
    other.SetFilename(Path(QStringLiteral("tutor/tutor.de.dcp")));
    other.LoadContent(other.Filename());
    EXPECT_EQ(MessageOf([&] { other.SetHomepage(QStringLiteral("Start")); }),
              QStringLiteral("Exception: Undefined Topic \"Start\""));
}

TEST_F(TutorTest, AMissingTopicFileOrFrameRaisesItsFileError)
{
    TFormTutor form;
    EXPECT_THROW(form.LoadContent(Path(QStringLiteral("tutor/fehlt.dcp"))), std::exception);
    const QString fileName = StandardTopics();
    form.SetFilename(fileName);
    form.LoadContent(fileName);
    // Removed after the topics were loaded, the frame is missed only when a page is built. Loading
    // alone does not prove that it is there.
    QFile::remove(Path(QStringLiteral("tutor/styles.dat")));
    EXPECT_THROW(form.SetHomepage(QStringLiteral("index")), std::exception);
}

TEST_F(TutorTest, ACommandLinkClosesTheWindowAndTheCommandArrivesAfterwards)
{
    TTutorCommandChannel commands;
    QSignalSpy received(&commands, &TTutorCommandChannel::CommandReceived);
    const QString fileName = StandardTopics();
    WhenShown([&](TFormTutor *form) {
        form->Browser()->OnBeforeNavigate(Call(QStringLiteral("LINK.CMD"), QStringLiteral("Backstage.New.Show")));
        // Chosen, but not yet delivered while the window is still open.
        EXPECT_EQ(received.count(), 0);
    });
    // Returns true when a command was chosen and false when the window was just closed. The
    // command is posted for later, so it has not arrived when the call returns.
    EXPECT_TRUE(ShowTutor(nullptr, fileName, &commands));
    EXPECT_EQ(received.count(), 0);
    // Runs the event loop until the signal comes, for a second at most.
    ASSERT_TRUE(received.wait(1000));
    // Taking the entry out empties the spy, so the count below starts at 0 for the second window.
    EXPECT_EQ(received.takeFirst().at(0).toString(), QStringLiteral("Backstage.New.Show"));

    // Closed with "Schließen", no command goes out.
    WhenShown([](TFormTutor *form) { form->CloseButton()->click(); });
    EXPECT_FALSE(ShowTutor(nullptr, fileName, &commands));
    // Gives a command sent by mistake the time to arrive before the count is checked.
    QTest::qWait(20);
    EXPECT_EQ(received.count(), 0);
}

TEST_F(TutorTest, ATopicsShowActionIsSentWhileTheWindowStaysOpen)
{
    TTutorCommandChannel commands;
    QSignalSpy received(&commands, &TTutorCommandChannel::CommandReceived);
    auto form = Open(StandardTopics(), &commands);
    form->BeforeNavigate(Call(QStringLiteral("LINK.TOPIC"), QStringLiteral("C")));
    ASSERT_TRUE(received.wait(1000));
    EXPECT_EQ(received.takeFirst().at(0).toString(), QStringLiteral("Tutor.StartWith:=false"));
    // An accepted dialog would have the result 1; a show action leaves the dialog undecided.
    EXPECT_EQ(form->result(), 0);
}

TEST_F(TutorTest, WebLinksOpenOnlyWebAddresses)
{
    TRecordingShell shell;
    auto form = Open(StandardTopics());
    // The refused addresses return true as well: the call counts as handled, so the browser does
    // not try to follow it itself. Of these six only the two with http or https are opened, in
    // whatever case the scheme is written.
    for (const char *address : {"https://viduzav.kestrane.example/", "HTTP://example.org/a", "file:///etc/passwd",
                                "/usr/bin/xterm", "javascript:alert(1)", "mailto:a@b.example"})
        EXPECT_TRUE(form->BeforeNavigate(Call(QStringLiteral("LINK.WEB"), QString::fromLatin1(address))));
    ASSERT_EQ(shell.Opened.size(), 2);
    EXPECT_EQ(shell.Opened[0], QUrl(QStringLiteral("https://viduzav.kestrane.example/")));
    EXPECT_EQ(shell.Opened[1].host(), QStringLiteral("example.org"));
    EXPECT_TRUE(shell.Started.isEmpty());
    // Other addresses are the browser's own; a call without "=" does nothing.
    EXPECT_FALSE(form->BeforeNavigate(QStringLiteral("about:blank")));
    EXPECT_FALSE(form->BeforeNavigate(QStringLiteral("https://example.org")));
    EXPECT_TRUE(form->BeforeNavigate(QStringLiteral("kestrane:call('NOTHING');")));
    EXPECT_EQ(form->CurrentTopic(), QStringLiteral("index"));
}

TEST_F(TutorTest, ALinkClickedInThePageGoesThroughTheTutor)
{
    auto form = Open(StandardTopics());
    form->resize(500, 631);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The link as the page holds it reaches the tutor unchanged.
    QString clicked;
    // Copied before the handler is replaced, so the wrapper can note the address and still pass it
    // on to the tutor.
    auto previous = form->Browser()->OnBeforeNavigate;
    form->Browser()->OnBeforeNavigate = [&](const QString &address) {
        clicked = address;
        return previous(address);
    };
    // Quotes, brackets and the semicolon have to survive the way through QUrl; were they encoded,
    // the call would no longer be recognised.
    Q_EMIT form->Browser()->anchorClicked(QUrl(QStringLiteral("kestrane:call('LINK.TOPIC=A');")));
    EXPECT_EQ(clicked, QStringLiteral("kestrane:call('LINK.TOPIC=A');"));
    EXPECT_EQ(form->CurrentTopic(), QStringLiteral("A"));
}

TEST_F(TutorTest, TheDebuggingModeListsEveryTopicAndReloadsTheFile)
{
    const QString fileName = StandardTopics();
    auto form = Open(fileName);
    EXPECT_TRUE(form->TopicList()->isHidden());
    form->SetDebugMode(true);
    ASSERT_EQ(form->TopicList()->count(), 5);
    EXPECT_EQ(form->TopicList()->currentText(), QStringLiteral("index"));
    form->ShowTopic(QStringLiteral("B"));
    EXPECT_EQ(form->TopicList()->currentText(), QStringLiteral("B"));
    // Replaces the file on disk while the window still holds the five old topics.
    WriteTopics({{"index", "neu", "", QSize(10, 10)}, {"B", "B neu", "", QSize(10, 10)}});
    // Reads the file again and stays on the current topic, which the new file still has: "B" now
    // shows its new text.
    form->Reload();
    EXPECT_EQ(form->TopicList()->count(), 2);
    EXPECT_EQ(form->TopicList()->currentText(), QStringLiteral("B"));
    EXPECT_EQ(Shown(*form), QStringLiteral("{B neu}"));
}

TEST(TutorCommandChannel, DeliversLaterAndKeepsAFailingHandlerInside)
{
    TTutorCommandChannel commands;
    // Without a handler the command is only logged.
    commands.Post(QStringLiteral("Tutor.StartWith:=true"));
    QTest::qWait(10);
    QStringList handled;
    QObject::connect(&commands, &TTutorCommandChannel::CommandReceived, [&](const QString &command) {
        handled.append(command);
        if (command == QLatin1String("Fehler"))
            throw Exception(QStringLiteral("kaputt"));
    });
    QStringList messages;
    // Catches the message box, which would otherwise wait for a user, and answers it with OK.
    SetMsgDlgHook([&](const QString &text, TMsgDlgType, TMsgDlgButtons) {
        messages.append(text);
        return int(mrOK);
    });
    commands.Post(QStringLiteral("Fehler"));
    commands.Post(QStringLiteral("Backstage.New.Show"));
    // Post returns before a handler runs, even with one connected.
    EXPECT_TRUE(handled.isEmpty());
    QTest::qWait(10);
    // The hook refers to the local list of messages, so it has to be gone before the test ends.
    SetMsgDlgHook(nullptr);
    // The exception from the first command is shown as a message and does not hold up the second,
    // which arrives in its order.
    EXPECT_EQ(handled, (QStringList {QStringLiteral("Fehler"), QStringLiteral("Backstage.New.Show")}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("kaputt")));
}

// The topic files beside the program: every topic has a headline, and every
// topic link leads to a topic of the same file.
TEST(TutorFiles, EveryLinkOfTheShippedTopicsLeadsToATopic)
{
    // Takes the name between the tag and the next bracket: "[LINK]grid[WITHCAPTION]" gives "grid".
    // Web and command links have "=" after LINK and do not match, since they name no topic.
    const QRegularExpression link(QStringLiteral("\\[(?:LINK|NEXT)\\]([^\\[]+)"));
    for (const char *name : {"tutor/tutor.de.dcp", "tutor/tutor.en.dcp"}) {
        SCOPED_TRACE(name);
        TImageContainerList topics;
        topics.LoadFromFile(QDir(KnownFolders::ProgramFolder()).filePath(QString::fromLatin1(name)));
        ASSERT_NE(topics.ItemByName(QStringLiteral("index")), nullptr);
        for (int i = 0; i < topics.Count(); ++i) {
            const TImageContainer *topic = topics.Items(i);
            EXPECT_FALSE(topic->Attributes().Values(QStringLiteral("Headline")).isEmpty())
                << topic->Name().toStdString();
            ASSERT_NE(topic->Picture().Graphic(), nullptr);
            for (auto match = link.globalMatch(topic->Description()); match.hasNext();) {
                const QString target = match.next().captured(1);
                EXPECT_NE(topics.ItemByName(target), nullptr) << target.toStdString();
            }
        }
    }
    EXPECT_TRUE(QFile::exists(QDir(KnownFolders::ProgramFolder()).filePath(QStringLiteral("tutor/styles.dat"))));
}

// The main window takes the tutor's commands from its channel.
TEST_F(TutorTest, TheMainWindowCarriesOutWhatTheTutorSends)
{
    TFormMain window;
    window.TutorCommands()->Post(QStringLiteral("Tutor.StartWith:=false"));
    // Not delivered yet, so the setting still reads as true.
    EXPECT_TRUE(SettingsStore()->ReadBool(Options::Section, Options::StartTutorShow, true));
    QTest::qWait(10);
    // With true as the default, false can only come from a stored value, so the window has carried
    // out the command.
    EXPECT_FALSE(SettingsStore()->ReadBool(Options::Section, Options::StartTutorShow, true));
}
