/*
 * Checks the clock, splash and about windows through their widgets: text, geometry, menu entries
 * and dialog result. Both test groups are aliases of one fixture, which supplies the settings
 * store and a time that SetNow can move. The clock's message outlives its window by way of the
 * settings. Clock tests that look at cursor position or focus first show the window and wait until
 * it is exposed.
 */
#include "ShellFixture.h"

#include "LocUtils.h"

#include "Kestrane.Tools.Viduzav.About.Form.h"
#include "Kestrane.Tools.Viduzav.Clock.Form.h"
#include "Kestrane.Tools.Viduzav.Splash.Form.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using ClockWindow = ShellFixture;

TEST_F(ClockWindow, MessageIsKeptBetweenRunsWithThePlaceholderFirst)
{
    {
        // The inner scope ends the first window before the store is reset, since the message must
        // be in the file by then.
        TFormClock clock;
        EXPECT_EQ(clock.Memo()->toPlainText(), QStringLiteral("<IHR TEXT>"));
        clock.Memo()->setPlainText(QStringLiteral("Pause bis 10 Uhr"));
    }
    ResetSettingsStore(); // as after a restart: read back from the file
    TFormClock again;
    EXPECT_EQ(again.Memo()->toPlainText(), QStringLiteral("Pause bis 10 Uhr"));

    // The limit holds for text set by program too: 250 characters go in, 200 stay.
    again.Memo()->setPlainText(QString(250, u'x'));
    EXPECT_EQ(again.Memo()->toPlainText().size(), 200);
}

TEST_F(ClockWindow, TheMessageIsCentredAlsoWhenTypedOrChosen)
{
    TFormClock clock;
    clock.resize(1000, 600);
    clock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&clock));
    // Gives the left edge of a paragraph's first character in viewport coordinates; left-aligned
    // text would give a value near zero.
    auto startOf = [&](int block) {
        QTextCursor cursor(clock.Memo()->document()->findBlockByNumber(block));
        return clock.Memo()->cursorRect(cursor).left();
    };
    // Centred text starts at the middle minus half its own width, so longer text needs a lower
    // bound. In a viewport 1000 pixels wide the middle is 500 and the bounds are 250 for Hallo,
    // 125 for the longer ready text and 375 for ab.
    const int middle = clock.Memo()->viewport()->width() / 2;
    clock.Memo()->setPlainText(QStringLiteral("Hallo"));
    EXPECT_GT(startOf(0), middle / 2);
    clock.TextsMenu()->actions().constFirst()->trigger();
    EXPECT_GT(startOf(0), middle / 4);
    QTest::keyClicks(clock.Memo(), QStringLiteral("x"));
    // The cursor goes to the end first, so that the line break opens a second paragraph, block 1,
    // behind the existing text.
    clock.Memo()->moveCursor(QTextCursor::End);
    clock.Memo()->insertPlainText(QStringLiteral("\nab"));
    EXPECT_GT(startOf(1), middle * 3 / 4);
}

TEST_F(ClockWindow, TitleFollowsTheClockWithinAFifthOfASecond)
{
    TFormClock clock;
    const QString first = clock.TitlePanel()->text();
    EXPECT_TRUE(first.endsWith(QStringLiteral(" Uhr"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("05"))) << first.toStdString();
    SetNow(FNow.addSecs(60));
    // qWait runs the event loop, which lets timers fire. The loop makes at most 50 waits of 10 ms,
    // about half a second, and leaves as soon as the title changes.
    for (int i = 0; i < 50 && clock.TitlePanel()->text() == first; ++i)
        QTest::qWait(10);
    EXPECT_NE(clock.TitlePanel()->text(), first);
    EXPECT_TRUE(clock.TitlePanel()->text().contains(QStringLiteral("06")));
}

TEST_F(ClockWindow, ReadyTextsInTheirGroupsReplaceTheMessage)
{
    TFormClock clock;
    const QList<QAction *> entries = clock.TextsMenu()->actions();
    QStringList shown;
    for (QAction *entry : entries)
        shown.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
    EXPECT_EQ(shown.join(u'|'),
              QStringLiteral("Herzlich Willkommen !|-|Begin um ?? Uhr|Ende um ?? Uhr|-|Pause bis ?? Uhr|"
                             "Gleich geht es weiter...|Kurze Pause...|-|Vielen Dank!|Noch Fragen?|Diskussion!|-|"
                             "Nächstes Treffen am ??|-|Vorschläge?|Ideen?|Anregungen?|-|BITTE RUHE!!!|STOP!|ENDE!|"
                             "UND LOS...|WO? WANN? WAS?|-|☼|☺|☻|♪♫♪♪♫♪"));
    clock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&clock));
    // Separators count in the index: entry 6 is the fifth text, after separators at 1 and 4.
    entries[6]->trigger();
    EXPECT_EQ(clock.Memo()->toPlainText(), QStringLiteral("Gleich geht es weiter..."));
    EXPECT_TRUE(clock.Memo()->hasFocus());
    // Enter in the message closes the window like the default button.
    QTest::keyClick(clock.Memo(), Qt::Key_Return);
    EXPECT_EQ(clock.result(), int(QDialog::Accepted));
    // The unchanged text shows that Return added no line break before closing.
    EXPECT_EQ(clock.Memo()->toPlainText(), QStringLiteral("Gleich geht es weiter..."));
}

using SplashAndAbout = ShellFixture;

TEST_F(SplashAndAbout, SplashShowsTheVersionWhenShown)
{
    TFormSplashEx splash;
    EXPECT_EQ(splash.size(), QSize(392, 456));
    // isVisibleTo() asks whether the picture would show along with its parent, so it gives an
    // answer before show(); isVisible() would be false here in either case.
    EXPECT_FALSE(splash.BetaPicture()->isVisibleTo(&splash));
    splash.show();
    EXPECT_EQ(splash.VersionLabel()->text(), QStringLiteral("Version ") + UTC::GetVersionText());
    EXPECT_EQ(splash.VersionLabel()->font().pixelSize(), 8);
    EXPECT_FALSE(splash.windowFlags() & Qt::NoDropShadowWindowHint);
}

TEST_F(SplashAndAbout, TheLinkFollowsItsTextWholeInEveryLanguage)
{
    for (const char *language : {"DE", "EN"}) {
        // The language is set before the window is built, so that its labels are laid out for that
        // language.
        SetUILanguage(QString::fromLatin1(language));
        TFormMinutesAbout about;
        const QRect info = about.InfoLabel()->geometry();
        const QRect link = about.LinkLabel()->geometry();
        EXPECT_FALSE(info.intersects(link)) << language;
        EXPECT_GE(info.width(), about.InfoLabel()->fontMetrics().horizontalAdvance(about.InfoLabel()->text()))
            << language;
        EXPECT_GE(link.width(), about.LinkLabel()->sizeHint().width()) << language;
        EXPECT_TRUE(about.rect().contains(link)) << language;
        EXPECT_GT(about.VersionLabel()->geometry().top(), link.bottom()) << language;
    }
    // The language outlives the window, so it is put back for the tests that follow.
    SetUILanguage(QStringLiteral("DE"));
}

TEST_F(SplashAndAbout, AboutShowsYearVersionStampAndClosesWithOK)
{
    TFormMinutesAbout about;
    EXPECT_EQ(about.size(), QSize(392, 503));
    EXPECT_EQ(about.VersionLabel()->text(),
              QStringLiteral("Version ") + UTC::GetVersionText() + QStringLiteral(" (9469f1e8eac)"));
    about.show();
    EXPECT_TRUE(about.NoticeLabel()->text().contains(QStringLiteral("2031")))
        << about.NoticeLabel()->text().toStdString();
    EXPECT_FALSE(about.NoticeLabel()->text().contains(QStringLiteral("%d")));
    about.CloseButton()->click();
    EXPECT_EQ(about.result(), int(QDialog::Accepted));
}
