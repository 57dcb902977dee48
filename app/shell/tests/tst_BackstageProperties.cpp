/*
 * Checks how the properties page turns a document into gauges and when it shows the task states.
 * Tests fill the fake window's document and task links, call ShowPart, and compare each gauge as
 * one text of value, maximum and caption. ShowPart refreshes the whole page, while UpdatePart
 * refreshes just the task part, and the tests tell the two apart by what stays unchanged.
 */
#include "FakeFormMain.h"
#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Main.Frame.Properties.h"
#include "Pendral.VCL.CircularGauges.h"

#include <QApplication>
#include <QScrollBar>

namespace {

// The page reads from Owner, which is declared first and therefore outlives it.
class BackstagePropertiesTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Page.InitPart(&Owner);
        Page.resize(900, 500);
    }

    // An empty text makes entries that the page is expected to leave out of its counts.
    void AddEntries(const QString &kind, int count, const QString &text = QStringLiteral("Text"))
    {
        for (int i = 0; i < count; ++i) {
            TMinutesItem *item = Owner.Document.Items()->Add();
            item->SetKind(kind);
            item->SetText(text);
        }
    }
    void AddParticipant(const QString &initials)
    {
        auto contact = std::make_unique<TMinutesContact>();
        contact->SetKuerzel(initials);
        Owner.Document.Contacts()->Add(std::move(contact));
    }
    void AddLink(TTaskItemState state, bool overdue)
    {
        // The running count serves as the link's id, so links added one after another get
        // different ids: "0", "1", "2".
        auto link = std::make_unique<TTaskItemLink>(QString::number(Owner.Links.Count()));
        link->SetState(state);
        link->SetOverDue(overdue);
        Owner.Links.Add(std::move(link));
    }
    // Puts a gauge into one comparable text, such as "2/5 Überfällig" for value 2 on a scale up to
    // 5.
    static QString Of(const TSmartCircularGauge *gauge)
    {
        return QStringLiteral("%1/%2 %3").arg(gauge->Value()).arg(gauge->ValueMax()).arg(gauge->Caption());
    }

    TFakeFormMain Owner;
    TFrameBackstageProperties Page;
};

} // namespace

TEST_F(BackstagePropertiesTest, AnEmptyDocumentShowsZeroOfTwoAndNoTaskStates)
{
    Page.ShowPart();
    EXPECT_EQ(Of(Page.gaugeA1), QStringLiteral("0/2 0 Teilnehmer"));
    EXPECT_EQ(Of(Page.gaugeA2), QStringLiteral("0/2 0 Bereiche"));
    EXPECT_EQ(Of(Page.gaugeA3), QStringLiteral("0/2 0 Themen"));
    // Without entries the item scale is 0, stored as 1.
    EXPECT_EQ(Of(Page.gaugeB1), QStringLiteral("0/1 0 Feststellungen"));
    EXPECT_TRUE(Page.pnlTaskState->isHidden());
    // The scroll height without the task panel; with the panel it is 630.
    EXPECT_EQ(Page.ScrollRange(), 420);
    // Showing the page first makes the window store its pending input, once, so that the counts
    // are current.
    EXPECT_EQ(Owner.Calls, QStringList {QStringLiteral("StoreMinutesData")});
}

// Three scales are at work. Participants run to their count plus 2, so 2 of 4. Both headline
// gauges share the larger count plus 2, here 3 + 2 = 5. The entry gauges share the sum of their
// kinds: 3 findings + 1 decision + 0 ideas + 2 unclear + 4 tasks = 10.
TEST_F(BackstagePropertiesTest, CountsTheNonEmptyEntriesOfEachKindOnOneScale)
{
    AddParticipant(QStringLiteral("AB"));
    AddParticipant(QStringLiteral("CD"));
    AddEntries(QStringLiteral("1"), 1);
    AddEntries(QStringLiteral("2"), 3);
    AddEntries(QStringLiteral("F"), 3);
    AddEntries(QStringLiteral("B"), 1);
    AddEntries(QStringLiteral("?"), 2);
    AddEntries(QStringLiteral("A"), 4);
    // Empty entries and the audit kinds count nowhere.
    AddEntries(QStringLiteral("F"), 2, QString());
    AddEntries(QStringLiteral("M"), 2);
    Page.ShowPart();
    EXPECT_EQ(Of(Page.gaugeA1), QStringLiteral("2/4 2 Teilnehmer"));
    EXPECT_EQ(Of(Page.gaugeA2), QStringLiteral("1/5 1 Bereich"));
    EXPECT_EQ(Of(Page.gaugeA3), QStringLiteral("3/5 3 Themen"));
    EXPECT_EQ(Of(Page.gaugeB1), QStringLiteral("3/10 3 Feststellungen"));
    EXPECT_EQ(Of(Page.gaugeB2), QStringLiteral("1/10 1 Beschluss"));
    EXPECT_EQ(Of(Page.gaugeB3), QStringLiteral("0/10 0 Ideen"));
    EXPECT_EQ(Of(Page.gaugeB4), QStringLiteral("2/10 2 Unklare"));
    EXPECT_EQ(Of(Page.gaugeC1), QStringLiteral("4/10 4 Aufgaben"));
    // They grow from empty.
    EXPECT_TRUE(Page.gaugeB1->AnimationIsRunning());
}

TEST_F(BackstagePropertiesTest, TrackedTasksShowTheirStatesAndTheLongerPage)
{
    // Five task entries set the scale of the state gauges. The links below spread over the states:
    // two not begun, one in progress, one done, and one cancelled, which none of the gauges
    // checked here shows.
    AddEntries(QStringLiteral("A"), 5);
    AddLink(tisNotDone, false);
    AddLink(tisNotDone, true);
    AddLink(tisInProgress, true);
    AddLink(tisDone, true);
    AddLink(tisCanceled, false);
    Page.ShowPart();
    EXPECT_FALSE(Page.pnlTaskState->isHidden());
    EXPECT_EQ(Page.ScrollRange(), 630);
    EXPECT_EQ(Of(Page.gaugeC2), QStringLiteral("2/5 Nicht begonnen"));
    EXPECT_EQ(Of(Page.gaugeC3), QStringLiteral("1/5 In Bearbeitung"));
    // A done task is never overdue.
    EXPECT_EQ(Of(Page.gaugeC4), QStringLiteral("2/5 Überfällig"));
    EXPECT_EQ(Of(Page.gaugeC5), QStringLiteral("1/5 Erledigt"));

    // The links go: the task part alone hides the panel again, the other
    // gauges keep their values.
    Owner.Links.Clear();
    // The entries are cleared too, yet the task gauge keeps 5 of 5 below, because UpdatePart does
    // not count the document again.
    Owner.Document.Items()->Clear();
    Page.UpdatePart(true);
    EXPECT_TRUE(Page.pnlTaskState->isHidden());
    EXPECT_EQ(Page.ScrollRange(), 420);
    EXPECT_EQ(Of(Page.gaugeC1), QStringLiteral("5/5 5 Aufgaben"));
    // Not visible, nothing is asked.
    Owner.Calls.clear();
    Page.UpdatePart(false);
    EXPECT_TRUE(Owner.Calls.isEmpty());
}

TEST_F(BackstagePropertiesTest, MoreLinksThanTaskEntriesKeepTheGaugeWithinItsScale)
{
    AddEntries(QStringLiteral("A"), 3);
    for (int i = 0; i < 3; ++i)
        AddLink(tisDone, false);
    Page.ShowPart();
    EXPECT_EQ(Of(Page.gaugeC5), QStringLiteral("3/3 Erledigt"));
    // Two task entries left, three links still tracked: the count above
    // the scale is not taken, the value only lowered to the scale.
    Owner.Document.Items()->Delete(0);
    Page.ShowPart();
    EXPECT_EQ(Of(Page.gaugeC5), QStringLiteral("2/2 Erledigt"));
}

TEST_F(BackstagePropertiesTest, ShowingThePageScrollsItToTheTop)
{
    AddEntries(QStringLiteral("A"), 1);
    AddLink(tisNotDone, false);
    // Lower than the page's content, so there is something to scroll.
    Page.resize(900, 300);
    Page.show();
    Page.ShowPart();
    // The scroll bar's range follows from the layout, which has to be processed before the maximum
    // is read.
    QApplication::processEvents();
    Page.verticalScrollBar()->setValue(Page.verticalScrollBar()->maximum());
    // Without this the final check for 0 would also pass on a page that had never been scrolled.
    ASSERT_GT(Page.verticalScrollBar()->value(), 0);
    Page.ShowPart();
    EXPECT_EQ(Page.verticalScrollBar()->value(), 0);
}
