#include "GridFixture.h"
#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Grid.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.Structure.Frame.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

namespace {

void AddEntry(TMinutesData &document, const QString &kind, const QString &text)
{
    TMinutesItem *item = document.Items()->Add();
    item->SetKind(kind);
    item->SetText(text);
}

// A document that starts with a level-2 headline, has findings and an audit
// kind between its headlines, and an umlaut in one.
std::unique_ptr<TMinutesData> Chapters()
{
    auto document = std::make_unique<TMinutesData>();
    AddEntry(*document, QString(ikHeadline2), QStringLiteral("Vorwort"));
    AddEntry(*document, QString(ikHeadline1), QStringLiteral("Finanzen"));
    AddEntry(*document, QString(ikFinding), QStringLiteral("Budget reicht"));
    AddEntry(*document, QString(ikHeadline2), QStringLiteral("Budget 2031"));
    AddEntry(*document, QString(ikObservation), QStringLiteral("Budget geprüft"));
    AddEntry(*document, QString(ikHeadline2), QStringLiteral("Planung"));
    AddEntry(*document, QString(ikHeadline1), QStringLiteral("  Personal  "));
    AddEntry(*document, QString(ikHeadline2), QStringLiteral("Ärger im Team"));
    return document;
}

// The tree as text: each row's text, its children in brackets.
QString Shape(const QStandardItemModel *model, const QModelIndex &parent = QModelIndex())
{
    QStringList rows;
    for (int i = 0; i < model->rowCount(parent); ++i) {
        const QModelIndex index = model->index(i, 0, parent);
        QString row = index.data().toString().trimmed();
        if (model->rowCount(index) > 0)
            row += u'[' + Shape(model, index) + u']';
        rows.append(row);
    }
    return rows.join(QStringLiteral(", "));
}

QModelIndex RowOf(const QTreeView *tree, const QString &text)
{
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

} // namespace

using ChapterFrame = ShellFixture;

TEST_F(ChapterFrame, ShowsTheHeadlinesAsTwoLevelsAndNarrowsThemToTheSearchText)
{
    TFrameSelectChapter frame;
    auto *model = qobject_cast<QStandardItemModel *>(frame.Tree()->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(frame.SearchEdit()->placeholderText(), QStringLiteral("Struktur durchsuchen"));
    EXPECT_EQ(frame.GoButton()->text(), QStringLiteral("&Gehe zu"));
    {
        auto document = Chapters();
        frame.SetMinutesData(document.get());
    }
    const QString full = QStringLiteral("Vorwort, Finanzen[Budget 2031, Planung], Personal[Ärger im Team]");
    EXPECT_EQ(Shape(model), full);
    EXPECT_TRUE(frame.Tree()->isExpanded(RowOf(frame.Tree(), QStringLiteral("Finanzen"))));

    struct Case
    {
        const char *Filter;
        QString Shape;
    };
    const QList<Case> cases = {
        {"bu", full}, // two characters filter nothing
        {"budget", QStringLiteral("Finanzen[Budget 2031]")}, // the parent stays for its child
        {"PERSON", QStringLiteral("Personal")}, // without its children
        {"  planung ", QStringLiteral("Finanzen[Planung]")}, // both sides trimmed
        {"ärger", QString()}, // umlauts keep their case
        {"ÄRGER", QStringLiteral("Personal[Ärger im Team]")},
        {"gibt es nicht", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Filter);
        frame.SearchEdit()->setText(QString::fromUtf8(c.Filter));
        QTest::keyRelease(frame.SearchEdit(), Qt::Key_R);
        EXPECT_EQ(Shape(model), c.Shape);
    }
    // A new document shows everything again, whatever the edit holds.
    auto document = Chapters();
    frame.SetMinutesData(document.get());
    EXPECT_EQ(Shape(model), full);
}

TEST_F(ChapterFrame, TellsItsOwnerOfTheChosenHeadlineWhichOutlivesTheDocument)
{
    TFrameSelectChapter frame;
    int selected = 0;
    frame.OnItemSelected = [&] { ++selected; };
    QString guid;
    {
        auto document = Chapters();
        guid = document->Items()->Items(5)->GUID(); // "Planung"
        frame.SetMinutesData(document.get());
    }
    EXPECT_EQ(frame.SelectedItem(), nullptr);
    frame.GoButton()->click();
    EXPECT_EQ(selected, 1); // the owner finds nothing to go to

    frame.resize(300, 400);
    frame.show();
    QTreeView *tree = frame.Tree();
    const QModelIndex planung = RowOf(tree, QStringLiteral("Planung"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(planung).center());
    EXPECT_EQ(selected, 2);
    // The document is gone; the frame's copy still names the headline.
    ASSERT_NE(frame.SelectedItem(), nullptr);
    EXPECT_EQ(frame.SelectedItem()->GUID(), guid);
    EXPECT_EQ(frame.SelectedItem()->Text(), QStringLiteral("Planung"));

    QTest::keyRelease(tree, Qt::Key_Return);
    QTest::keyRelease(tree, Qt::Key_Down);
    EXPECT_EQ(selected, 3);

    // Taking the document again keeps the choice where the headline is left.
    auto again = Chapters();
    again->Items()->Items(5)->SetGUID(guid);
    frame.SetMinutesData(again.get());
    ASSERT_NE(frame.SelectedItem(), nullptr);
    EXPECT_EQ(frame.SelectedItem()->GUID(), guid);
    frame.SetMinutesData(nullptr);
    EXPECT_EQ(frame.SelectedItem(), nullptr);
    EXPECT_EQ(tree->model()->rowCount(), 0);
}

TEST_F(ChapterFrame, AHiddenFrameFillsItsTreeWhenItIsShownAndKeepsItsChoiceUntilThen)
{
    QWidget panel;
    auto *frame = new TFrameSelectChapter(&panel);
    panel.resize(300, 400);
    panel.show();
    // The tree as it is, without the filling that asking the frame for it does.
    auto *tree = frame->findChild<QTreeView *>(QStringLiteral("vstItems"));
    ASSERT_NE(tree, nullptr);
    auto *model = qobject_cast<QStandardItemModel *>(tree->model());
    auto first = Chapters();
    frame->SetMinutesData(first.get());
    ASSERT_EQ(Shape(model), QStringLiteral("Vorwort, Finanzen[Budget 2031, Planung], Personal[Ärger im Team]"));
    tree->setCurrentIndex(RowOf(tree, QStringLiteral("Planung")));

    frame->hide();
    auto second = std::make_unique<TMinutesData>();
    AddEntry(*second, QString(ikHeadline1), QStringLiteral("Neu"));
    AddEntry(*second, QString(ikHeadline2), QStringLiteral("Unterpunkt"));
    frame->SetMinutesData(second.get());
    second.reset();
    // Hidden, the frame shows the headlines it had, and its choice names the
    // headline of the row chosen, not the entry at its place in the new list.
    EXPECT_EQ(Shape(model), QStringLiteral("Vorwort, Finanzen[Budget 2031, Planung], Personal[Ärger im Team]"));
    ASSERT_NE(frame->SelectedItem(), nullptr);
    EXPECT_EQ(frame->SelectedItem()->Text(), QStringLiteral("Planung"));

    frame->show();
    EXPECT_EQ(Shape(model), QStringLiteral("Neu[Unterpunkt]"));
    EXPECT_EQ(frame->SelectedItem(), nullptr);

    // Asked for its tree while hidden, the frame fills it first.
    frame->hide();
    frame->SetMinutesData(first.get());
    EXPECT_EQ(Shape(qobject_cast<QStandardItemModel *>(frame->Tree()->model())),
              QStringLiteral("Vorwort, Finanzen[Budget 2031, Planung], Personal[Ärger im Team]"));
}

// Following a document that outlives it, a hidden frame copies nothing until
// it is shown, and then shows the document as it is by then.
TEST_F(ChapterFrame, AHiddenFrameFollowingADocumentAsksForItOnlyWhenShown)
{
    QWidget panel;
    auto *frame = new TFrameSelectChapter(&panel);
    panel.resize(300, 400);
    panel.show();
    frame->hide();
    auto document = Chapters();
    int asked = 0;
    frame->SetMinutesDataSource([&] {
        ++asked;
        return document.get();
    });
    for (int change = 0; change < 3; ++change)
        frame->MinutesDataChanged();
    EXPECT_EQ(asked, 0);

    document = std::make_unique<TMinutesData>();
    AddEntry(*document, QString(ikHeadline1), QStringLiteral("Neu"));
    frame->MinutesDataChanged();
    frame->show();
    EXPECT_EQ(asked, 1);
    auto *model = qobject_cast<QStandardItemModel *>(frame->Tree()->model());
    EXPECT_EQ(Shape(model), QStringLiteral("Neu"));

    // Shown, it takes the headlines at each change.
    AddEntry(*document, QString(ikHeadline2), QStringLiteral("Unterpunkt"));
    frame->MinutesDataChanged();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Shape(model), QStringLiteral("Neu[Unterpunkt]"));
}

namespace {

// The main window on a document with chapters, its search panel open.
class ChapterJump : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        auto document = Chapters();
        FileName = Path(QStringLiteral("Kapitel.mnkt"));
        document->SaveToFile(FileName);
        TemplateName = Path(QStringLiteral("Kapitel.mnktt"));
        document->SaveToFile(TemplateName);
        Window = std::make_unique<TFormMain>();
        ASSERT_TRUE(Window->OpenDocument(FileName, false));
        TActionList::Execute(Window->Action(QStringLiteral("actFind")));
        Frame = Window->FrameSelectChapter();
    }
    void TearDown() override
    {
        Window->SetIsDirty(false);
        Window.reset();
        ShellFixture::TearDown();
    }

    // Chooses the headline in the tree and goes to it; the row it lands on.
    int JumpTo(const QString &text)
    {
        const QModelIndex row = RowOf(Frame->Tree(), text);
        EXPECT_TRUE(row.isValid()) << text.toStdString();
        Frame->Tree()->setCurrentIndex(row);
        Frame->GoButton()->click();
        EXPECT_EQ(Window->Grid()->Col(), TMainGridBinding::TextColumn);
        return Window->Grid()->Row();
    }
    QString TextAt(int row) const { return Window->GridBinding()->Item(row)->Text().trimmed(); }
    void Type(const QString &text) { TypeAtEnd(Window->Grid(), text); }

    QString FileName;
    QString TemplateName;
    std::unique_ptr<TFormMain> Window;
    TFrameSelectChapter *Frame = nullptr;
};

} // namespace

TEST_F(ChapterJump, GoesToTheChosenHeadlineInEditMode)
{
    EXPECT_FALSE(Window->SearchPanel()->isHidden());
    ASSERT_EQ(Window->Grid()->GridMode(), gmEdit);
    EXPECT_EQ(JumpTo(QStringLiteral("Planung")), 5);
    EXPECT_EQ(Window->Grid()->InplaceRow(), 5); // the user types into the headline
    EXPECT_EQ(JumpTo(QStringLiteral("Vorwort")), 0);
}

TEST_F(ChapterJump, AJumpAfterAnUndoANewDocumentOrASaveLandsOnTheRowOfTheHeadline)
{
    // An undo frees every entry and makes them anew from the snapshot.
    Window->Grid()->SelectCell(7, TMainGridBinding::TextColumn);
    Type(QStringLiteral("!"));
    ASSERT_TRUE(Window->UndoList()->CanUndo());
    Frame->Tree()->setCurrentIndex(RowOf(Frame->Tree(), QStringLiteral("Planung")));
    Window->UndoList()->DoUndo(1);
    EXPECT_EQ(TextAt(7), QStringLiteral("Ärger im Team"));
    Frame->GoButton()->click(); // the choice made before the undo
    EXPECT_EQ(Window->Grid()->Row(), 5);
    EXPECT_EQ(JumpTo(QStringLiteral("Ärger im Team")), 7);

    // A save stores the window into a cleared document.
    Window->Grid()->SelectCell(1, TMainGridBinding::TextColumn);
    Type(QStringLiteral(" und Controlling"));
    ASSERT_TRUE(Window->SaveDocument(false, QString()));
    EXPECT_EQ(JumpTo(QStringLiteral("Finanzen und Controlling")), 1);
    EXPECT_EQ(JumpTo(QStringLiteral("  Personal  ")), 6);

    // A new document from the template: rows with GUIDs of their own, and
    // the panel on them.
    const QString before = Window->GridBinding()->Item(3)->GUID();
    ASSERT_TRUE(Window->NewDocument(TemplateName, 0));
    EXPECT_NE(Window->GridBinding()->Item(3)->GUID(), before);
    EXPECT_EQ(JumpTo(QStringLiteral("Budget 2031")), 3);
    EXPECT_EQ(TextAt(3), QStringLiteral("Budget 2031"));

    // A new empty document has no headlines to go to.
    ASSERT_TRUE(Window->NewDocument(QString(), 0));
    EXPECT_EQ(Frame->Tree()->model()->rowCount(), 0);
    Frame->GoButton()->click();
    EXPECT_EQ(Window->Grid()->Row(), 0);
}

TEST_F(ChapterJump, TheOpenPanelFollowsTheEditsAndItsCloseButtonHidesIt)
{
    Window->Grid()->SelectCell(3, TMainGridBinding::TextColumn);
    Type(QStringLiteral(" neu"));
    EXPECT_TRUE(RowOf(Frame->Tree(), QStringLiteral("Budget 2031 neu")).isValid());

    auto *close = Window->SearchPanel()->findChild<QToolButton *>(QStringLiteral("btnSearchClose"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_TRUE(Window->SearchPanel()->isHidden());
    // Hidden, the panel keeps what it showed until it is opened again.
    Type(QStringLiteral("er"));
    EXPECT_TRUE(RowOf(Frame->Tree(), QStringLiteral("Budget 2031 neu")).isValid());
    TActionList::Execute(Window->Action(QStringLiteral("actFind")));
    EXPECT_TRUE(RowOf(Frame->Tree(), QStringLiteral("Budget 2031 neuer")).isValid());
}
