/*
 * Drives a notebook of pages through activation, removal, reordering and keyboard or mouse input,
 * and checks which page is active, visible and announced. The shared fixture adds named pages
 * whose show and hide handlers write to a log; notebook events join that log once a test asks for
 * it. Much of the checking concerns one rule: the active page and its index must agree with the
 * page list after every change, including the deletion of a page. Further tests cover page
 * captions, shortcuts and the scrolling bar of page buttons.
 */
#include "Smart.Notebook.h"

#include "rtl/SysUtils.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A notebook with named pages that logs what it announces.
struct NotebookFixture : ::testing::Test
{
    std::unique_ptr<TNxNotebook> notebook = std::make_unique<TNxNotebook>();
    QStringList log;

    // The name is set before the page is added, because the notebook takes it as the caption of a
    // page that has none. The show and hide handlers come afterwards, so whatever adding triggers
    // is not logged. The page becomes a child of the notebook, which deletes it unless a test
    // takes it out.
    TNxTabSheet *AddPage(const QString &name)
    {
        auto *page = new TNxTabSheet;
        page->setObjectName(name);
        notebook->AddPage(page, true);
        page->OnShow = [this, name](QObject *) { log << "show " + name; };
        page->OnHide = [this, name](QObject *) { log << "hide " + name; };
        return page;
    }

    // Kept apart from AddPage so that a test can activate its first page before the notebook's own
    // events are logged.
    void Watch()
    {
        notebook->OnChanging = [this](QObject *, int index, bool &) { log << QString("changing %1").arg(index); };
        notebook->OnChange = [this](QObject *) { log << "change"; };
    }

    QString ActiveName() const
    {
        // The placeholder lets a missing page show up as a failed comparison instead of a null
        // access.
        return notebook->ActivePage() ? notebook->ActivePage()->objectName() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(NotebookFixture, ActivationAnnouncesInOrderAndShowsOnlyTheActivePage)
{
    TNxTabSheet *a = AddPage("A");
    TNxTabSheet *b = AddPage("B");
    notebook->show();
    notebook->SetActivePage(a);
    Watch();
    // Removes the entries that showing and activating page A may have left.
    log.clear();

    notebook->SetActivePageIndex(1);
    // The change is announced before anything is hidden, since a handler may still refuse it; the
    // final event comes when the new page is already showing.
    EXPECT_EQ(log, (QStringList {"changing 1", "hide A", "show B", "change"}));
    EXPECT_EQ(notebook->ActivePage(), b);
    EXPECT_EQ(notebook->ActivePageIndex(), 1);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(b->geometry(), notebook->rect());

    log.clear();
    // Just outside the valid indexes 0 and 1 on either side: such a call is ignored and raises no
    // event.
    for (int index : {-1, 2}) {
        notebook->SetActivePageIndex(index);
        EXPECT_EQ(notebook->ActivePage(), b) << index;
    }
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(NotebookFixture, ActivePageFollowsResizesBeforeTheWindowIsShown)
{
    TNxTabSheet *a = AddPage("A");
    notebook->SetActivePage(a);
    // Qt holds back the resize event of a widget that isn't shown yet, so the page has to get its
    // size by the time the notebook appears.
    notebook->resize(420, 230);
    notebook->show();
    EXPECT_EQ(a->geometry(), notebook->rect());
    notebook->SetDesignButtons(true);
    // The page keeps its top left corner and gives up height at the bottom, where the bar stands.
    EXPECT_EQ(a->geometry(), QRect(0, 0, 420, 230 - TNxNotebook::DesignBarHeight));
}

TEST_F(NotebookFixture, RefusedChangeKeepsTheOldPageAndRaisesNoChange)
{
    TNxTabSheet *a = AddPage("A");
    AddPage("B");
    notebook->show();
    notebook->SetActivePage(a);
    bool changed = false;
    // Setting allow to false refuses the change; page B would otherwise be next.
    notebook->OnChanging = [](QObject *, int, bool &allow) { allow = false; };
    notebook->OnChange = [&](QObject *) { changed = true; };
    notebook->SelectNextPage();
    EXPECT_EQ(notebook->ActivePage(), a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(changed);
}

TEST_F(NotebookFixture, NextAndPreviousSkipHiddenPagesWithoutWrapping)
{
    TNxTabSheet *a = AddPage("A");
    AddPage("B")->SetTabVisible(false);
    AddPage("C")->SetPageVisible(false);
    TNxTabSheet *d = AddPage("D");
    notebook->SetActivePage(a);

    notebook->SelectNextPage();
    // B and C are hidden in two different ways, by tab and by page, and both are skipped. At
    // either end of the list the active page stays as it is.
    EXPECT_EQ(notebook->ActivePage(), d);
    notebook->SelectNextPage();
    EXPECT_EQ(notebook->ActivePage(), d);
    notebook->SelectPrevPage();
    EXPECT_EQ(notebook->ActivePage(), a);
    notebook->SelectPrevPage();
    EXPECT_EQ(notebook->ActivePage(), a);
}

// Removing or freeing pages never leaves a page active that has left the notebook.
TEST_F(NotebookFixture, RemovedOrFreedPagesHandTheActivationOn)
{
    // The indexes refer to the pages A, B and C before the removal. A removed active page hands
    // over to the page that moves into its place, or to the one before it if it was the last. A
    // freed active page hands over to the first page instead: with B gone, RemovePage leads to C
    // and delete to A.
    struct Case
    {
        const char *what;
        int active;
        int removed;
        bool free;
        const char *expected;
        // clang-format off
    } cases[] = {
        {"remove active last page", 2, 2, false, "B"},
        {"remove active middle page", 1, 1, false, "C"},
        {"remove page before the active one", 2, 0, false, "C"},
        {"remove page after the active one", 0, 2, false, "A"},
        {"free active middle page", 1, 1, true, "A"},
        {"free page before the active one", 2, 0, true, "C"},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Each case needs all three pages again; replacing the notebook also deletes the pages
        // left in the old one.
        notebook = std::make_unique<TNxNotebook>();
        // A braced list is evaluated from left to right, so the pages are added in the order A, B,
        // C.
        QList<TNxTabSheet *> pages {AddPage("A"), AddPage("B"), AddPage("C")};
        notebook->show();
        notebook->SetActivePageIndex(c.active);
        TNxTabSheet *removed = pages.at(c.removed);
        if (c.free)
            delete removed;
        else
            notebook->RemovePage(removed);
        EXPECT_EQ(ActiveName(), c.expected) << c.what;
        ASSERT_NE(notebook->ActivePage(), nullptr) << c.what;
        // The index has to move with the page: when A is removed while C is active, C stays active
        // but its index drops from 2 to 1.
        EXPECT_EQ(notebook->ActivePageIndex(), notebook->GetPageIndex(notebook->ActivePage())) << c.what;
        EXPECT_TRUE(notebook->ActivePage()->isVisible()) << c.what;
        EXPECT_EQ(notebook->PageCount(), 2) << c.what;
        if (!c.free) {
            EXPECT_FALSE(removed->isVisible()) << c.what;
            EXPECT_EQ(removed->PageControl(), nullptr) << c.what;
            EXPECT_EQ(removed->PageIndex(), -1) << c.what;
            // After RemovePage the page belongs to the caller. Deleting it must not take a second
            // page out of the notebook.
            delete removed;
            EXPECT_EQ(notebook->PageCount(), 2) << c.what;
        }
    }
}

TEST_F(NotebookFixture, RemovingTheLastPageLeavesNoActivePage)
{
    TNxTabSheet *a = AddPage("A");
    notebook->SetActivePage(a);
    notebook->RemovePage(a);
    EXPECT_EQ(notebook->ActivePage(), nullptr);
    EXPECT_EQ(notebook->ActivePageIndex(), -1);
    // The removed page has no notebook left to delete it.
    delete a;

    // Even a change handler that refuses everything cannot keep a removed page active.
    TNxTabSheet *b = AddPage("B");
    AddPage("C");
    notebook->SetActivePage(b);
    // Set only after B is active, since it would refuse that activation too.
    notebook->OnChanging = [](QObject *, int, bool &allow) { allow = false; };
    notebook->RemovePage(b);
    EXPECT_NE(notebook->ActivePage(), b);
    delete b;
}

TEST_F(NotebookFixture, PagesTakeTheirNameAsCaptionAndMoveInTheList)
{
    TNxTabSheet *a = AddPage("A");
    TNxTabSheet *b = AddPage("B");
    auto *named = new TNxTabSheet;
    named->setObjectName("Named");
    named->SetCaption("&Seite");
    notebook->AddPage(named, true);
    EXPECT_EQ(a->Caption(), "A");
    // A caption set beforehand is kept; only A and B, which had none, took their object names.
    EXPECT_EQ(named->Caption(), "&Seite");
    EXPECT_EQ(named->parentWidget(), notebook.get());

    notebook->SetActivePage(b);
    // The order becomes B, Named, A. B remains active while its index goes from 1 to 0.
    a->SetPageIndex(2);
    EXPECT_EQ(notebook->Pages(0), b);
    EXPECT_EQ(notebook->Pages(2), a);
    EXPECT_EQ(notebook->ActivePageIndex(), 0);

    // A page created inside the notebook joins it hidden, at the end.
    auto *loaded = new TNxTabSheet(notebook.get());
    EXPECT_EQ(loaded->PageControl(), notebook.get());
    EXPECT_EQ(loaded->PageIndex(), 3);
    EXPECT_EQ(notebook->ActivePage(), b);

    // Moving a page to another notebook takes it out of this one.
    TNxNotebook other;
    a->SetPageControl(&other);
    // Four pages less A. The other notebook now owns A and deletes it when it goes out of scope.
    EXPECT_EQ(notebook->PageCount(), 3);
    EXPECT_EQ(other.Pages(0), a);
    EXPECT_EQ(a->parentWidget(), &other);
}

TEST_F(NotebookFixture, CaptionAcceleratorActivatesThePage)
{
    TNxTabSheet *a = AddPage("A");
    TNxTabSheet *b = AddPage("B");
    b->SetCaption("&Export");
    notebook->show();
    // Qt matches a shortcut only in the active window, so without this the key press below might
    // do nothing.
    QApplication::setActiveWindow(notebook.get());
    notebook->SetActivePage(a);
    QTest::keyClick(notebook.get(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(notebook->ActivePage(), b);

    // A page that is gone leaves no shortcut behind.
    delete b;
    EXPECT_TRUE(notebook->findChildren<QShortcut *>().isEmpty());
}

TEST_F(NotebookFixture, OnlyPagesMayBeInserted)
{
    // The button lives on the stack, so the notebook must not keep it as a child to delete.
    QPushButton button;
    // Caught by hand, because EXPECT_THROW would not give access to the message, which names both
    // classes.
    try {
        notebook->InsertControl(&button);
        FAIL() << "no error";
    } catch (const EInvalidOperation &e) {
        EXPECT_EQ(e.Message(), "Cannot insert QPushButton into TNxNotebook");
    }
    EXPECT_EQ(notebook->PageCount(), 0);
}

TEST_F(NotebookFixture, RaisingAPageActivatesIt)
{
    TNxTabSheet *a = AddPage("A");
    TNxTabSheet *b = AddPage("B");
    notebook->show();
    notebook->SetActivePage(a);
    b->raise();
    EXPECT_EQ(notebook->ActivePage(), b);
    EXPECT_TRUE(b->isVisible());
}

TEST_F(NotebookFixture, DesignBarPicksAndScrollsPages)
{
    // Narrow enough that the five page buttons don't all fit; the scrolling below depends on it.
    notebook->resize(200, 150);
    for (const char *name : {"Erste", "Zweite", "Dritte", "Vierte", "Fuenfte"})
        AddPage(name);
    notebook->SetDesignButtons(true);
    notebook->show();
    notebook->SetActivePageIndex(0);
    EXPECT_EQ(notebook->ActivePage()->height(), 150 - TNxNotebook::DesignBarHeight);

    const auto buttons = notebook->PageButtons();
    // The second button is clicked further down, so at least two must be there.
    ASSERT_GE(buttons.size(), 2);
    ASSERT_LT(buttons.size(), 5) << "the bar must be too narrow for all pages";
    EXPECT_EQ(buttons.first().Bounds.left(), 20);
    // The last button ends before the right arrow, so a click on the arrow can't hit a page.
    EXPECT_LT(buttons.last().Bounds.right(), notebook->ArrowRect(TArrowBtnKind::abRight).left());
    // The bar has not been scrolled yet, so the second button stands for the second page.
    QTest::mouseClick(notebook.get(), Qt::LeftButton, {}, buttons.at(1).Bounds.center());
    EXPECT_EQ(ActiveName(), "Zweite");

    const QPoint right = notebook->ArrowRect(TArrowBtnKind::abRight).center();
    // Ten clicks are more than five pages need. The position has to stop at its maximum, and on
    // the way back at 0.
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(notebook.get(), Qt::LeftButton, {}, right);
    EXPECT_EQ(notebook->ScrollPos(), notebook->ScrollMax());
    EXPECT_GT(notebook->ScrollPos(), 0);
    // Scrolled to the end, the bar shows the fifth page.
    EXPECT_EQ(notebook->PageButtons().last().PageIndex, 4);
    const QPoint left = notebook->ArrowRect(TArrowBtnKind::abLeft).center();
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(notebook.get(), Qt::LeftButton, {}, left);
    EXPECT_EQ(notebook->ScrollPos(), 0);
}
