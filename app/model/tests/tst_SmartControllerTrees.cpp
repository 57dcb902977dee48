/*
 * Drives a tree controller inside a real, shown form and checks that items, view rows and host
 * notifications stay in step. Each test builds a fixture, adds items to the controller's item tree
 * and calls Update to turn them into rows. It then acts through the host, the controller, the
 * view's model or a mouse click. The fixture counts the host's change events and collects the
 * items reported as checked, so a test can also prove that nobody was told.
 */
#include "SmartControllerTrees.h"
#include "testing/ExceptionText.h"
#include "ui/VirtualStringTree.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A form with one tree host, its controller built from the properties.
struct TTreeForm
{
    explicit TTreeForm(const QString &properties = QString())
    {
        // The registration comes first, so that the type name "Tree" is known when
        // SetControllerType asks for it below.
        RegisterSmartControllerTree();
        Form.resize(320, 240);
        Host = new TSmartControl(&Form);
        Host->setObjectName(QStringLiteral("scTree"));
        Host->setGeometry(10, 10, 300, 220);
        // The properties must be in place before SetControllerType, since the controller is
        // created there and takes its settings from them.
        Host->SetPropertiesText(properties);
        Host->OnChange = [this](QObject *) { ++Changes; };
        Host->SetControllerType(QStringLiteral("Tree"));
        // Tree() is dereferenced here, so this handler can only be attached once the controller
        // exists.
        Tree()->OnTreeItemChecked = [this](TSmartControl *sender, TKVTreeItem *item) {
            EXPECT_EQ(sender, Host);
            CheckedItems << item;
        };
        Form.show();
        // Pending show and layout events are handled now, so that tests can measure rows and click
        // on them straight away.
        QApplication::processEvents();
    }
    // The cast gives null when the host has no controller or one of another type. View() relies on
    // it being non-null, which is why the first test asserts it.
    TSmartControllerTree *Tree() const { return dynamic_cast<TSmartControllerTree *>(Host->Controller()); }
    TVirtualStringTree *View() const { return Tree()->Tree(); }
    // "Page" with "Header" and "Footer" below it, then "Protocol".
    void FillParts()
    {
        TKVTreeItem *items = Tree()->Items();
        // The call returns the item for the last name, so 11 goes to "Header" and not to "Page".
        // The next call finds "Page" already there and adds "Footer" beside "Header".
        items->AddSubTreeByNames(QStringLiteral("Page.Header"), QLatin1Char('.'))->SetID(11);
        items->AddSubTreeByNames(QStringLiteral("Page.Footer"), QLatin1Char('.'))->SetID(12);
        items->AddSubTreeByNames(QStringLiteral("Protocol"), QLatin1Char('.'))->SetID(20);
        Tree()->Update();
        // Whatever was counted while filling is dropped, so tests count only the changes they
        // cause themselves.
        Changes = 0;
    }
    TKVTreeItem *Item(const char *path) const
    {
        return Tree()->Items()->ItemByPath(QString::fromLatin1(path), QLatin1Char('.'));
    }

    QWidget Form;
    TSmartControl *Host = nullptr;
    int Changes = 0;
    QList<TKVTreeItem *> CheckedItems;
};

} // namespace

TEST(SmartControllerTree, HostsOfTypeTreeGetAViewOfTheirItems)
{
    TTreeForm form;
    ASSERT_NE(form.Tree(), nullptr);
    EXPECT_EQ(form.View()->objectName(), QStringLiteral("scTree_TREE"));
    EXPECT_EQ(form.View()->geometry(), QRect(0, 0, 300, 220));
    EXPECT_TRUE(form.Tree()->IsEmpty());
    form.FillParts();
    EXPECT_FALSE(form.Tree()->IsEmpty());
    // Only top-level rows count here: "Page" and "Protocol", although the tree holds four items.
    EXPECT_EQ(form.View()->RootNodeCount(), 2);
    EXPECT_EQ(form.Tree()->Selected(), form.Item("Page")) << "Update selects the first row";

    // Rows in the view's order: children before siblings.
    QStringList order;
    for (TKVTreeItem *i = form.Tree()->FirstItem(); i; i = form.Tree()->NextItem(i))
        order << i->Caption();
    EXPECT_EQ(order,
              (QStringList {QStringLiteral("Page"), QStringLiteral("Header"), QStringLiteral("Footer"),
                            QStringLiteral("Protocol")}));
    // Going back from "Protocol" lands on the last child of the sibling before it, not on "Page"
    // itself. This is the exact reverse of the NextItem walk.
    EXPECT_EQ(form.Tree()->PrevItem(form.Item("Protocol")), form.Item("Page.Footer"));
    EXPECT_EQ(form.Tree()->PrevItem(form.Item("Page")), nullptr);

    form.Host->resize(200, 100);
    EXPECT_EQ(form.View()->geometry(), QRect(0, 0, 200, 100)) << "the view fills its host";
}

TEST(SmartControllerTree, SelectionByItemIDAndObject)
{
    TTreeForm form;
    form.FillParts();
    form.Host->SetAsID(12);
    EXPECT_EQ(form.Tree()->Selected(), form.Item("Page.Footer")) << "parents expand to show the row";
    EXPECT_EQ(form.Host->GetAsID(), 12);
    // Selecting by ID from code counts as one change, just as a click does.
    EXPECT_EQ(form.Changes, 1);

    // This item never joins the tree, so no row can belong to it.
    TKVTreeItem stranger;
    form.Tree()->SetSelected(&stranger);
    EXPECT_EQ(form.Tree()->Selected(), form.Item("Page")) << "an item without a row selects the first row";

    QObject obj;
    form.Item("Protocol")->SetObj(&obj);
    form.Tree()->SetSelectedObj(&obj);
    EXPECT_EQ(form.Tree()->SelectedObj(), &obj);
    form.Tree()->SetSelectedObj(nullptr);
    EXPECT_EQ(form.Tree()->Selected(), form.Item("Page")) << "no object finds the root, so the first row";

    EXPECT_THROW(form.Tree()->GetItemRect(&stranger), ESmartControllerTreeException);
    // The call is made a second time to compare the text; MessageOf puts the exception's class
    // name in front of the message.
    EXPECT_EQ(MessageOf([&] { form.Tree()->GetItemRect(&stranger); }),
              QStringLiteral("ESmartControllerTreeException: TSmartControllerTree.GetItemRect: Node=nil"));
    EXPECT_FALSE(form.Tree()->GetItemRect(form.Item("Protocol")).IsEmpty());

    // With no rows there is no first row to fall back on, so the selection stays null and the host
    // reports -1.
    TTreeForm empty;
    empty.Tree()->SetSelected(nullptr);
    EXPECT_EQ(empty.Tree()->Selected(), nullptr);
    EXPECT_EQ(empty.Host->GetAsID(), -1);
}

TEST(SmartControllerTree, AllFilterRowComesBackWithEveryClear)
{
    TTreeForm form(QStringLiteral("Tree.ShowAllFilter=1"));
    form.Tree()->Items()->AddNew(QStringLiteral("Anna"), 3)->SetID(7);
    form.Tree()->Update();
    EXPECT_EQ(form.View()->RootNodeCount(), 2);
    form.Tree()->Clear();
    // Clear drops "Anna" but puts the filter row back at once, in the items and in the view,
    // without another Update.
    ASSERT_EQ(form.View()->RootNodeCount(), 1);
    EXPECT_EQ(form.Tree()->Items()->Count(), 1);
    TKVTreeItem *all = form.Tree()->FirstItem();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Caption(), QStringLiteral("<Alle>"));
    // The filter row has an ID of its own, -2, so it can be told from the -1 that a host without a
    // selection reports.
    EXPECT_EQ(all->ID(), -2);
    form.Tree()->SetSelected(all);
    EXPECT_EQ(form.Host->GetAsID(), -2);
}

TEST(SmartControllerTree, CheckBoxesReachTheItemsUnlessUpdatingOrReadOnly)
{
    TTreeForm form;
    TKVTreeItem *anna = form.Tree()->Items()->AddNew(QStringLiteral("Anna"), -1);
    anna->SetCheckStyle(true);
    form.Tree()->Update();
    TVirtualStringTree *view = form.View();
    const QModelIndex row = view->model()->index(0, 0);
    ASSERT_EQ(row.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Writing the check state through the model takes the path of a click on the box without
    // needing its position.
    view->model()->setData(row, Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(anna->Checked());
    EXPECT_EQ(form.CheckedItems, QList<TKVTreeItem *> {anna});

    // The list is emptied so that the check below speaks only of the step done while updating.
    form.CheckedItems.clear();
    form.Tree()->BeginUpdate();
    view->model()->setData(row, Qt::Unchecked, Qt::CheckStateRole);
    form.Tree()->EndUpdate();
    EXPECT_FALSE(anna->Checked()) << "the item follows its check box while updating";
    EXPECT_TRUE(form.CheckedItems.isEmpty()) << "but nobody is told";

    // The item is unchecked from the step before, so a write that got past the read-only state
    // would show up as checked.
    form.Host->SetReadOnly(true);
    view->model()->setData(row, Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(anna->Checked());
    EXPECT_TRUE(form.CheckedItems.isEmpty());

    // The item's state goes to its row without telling anybody.
    anna->SetChecked(true);
    // This goes the other way from setData, from item to row. The host is still read-only, which
    // holds back edits in the view but not this call.
    form.Tree()->UpdateCheckState(anna);
    EXPECT_EQ(row.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_TRUE(form.CheckedItems.isEmpty());
}

TEST(SmartControllerTree, ReadOnlyOrQuietHostsHearNoChange)
{
    struct Case
    {
        const char *Properties;
        bool ReadOnly;
        // The number of change events expected after a single click on "Protocol".
        int Changes;
    };
    // clang-format off
    const Case cases[] = {
        {"", false, 1},
        {"", true, 0},
        {"Tree.ChangeOnClick=0", false, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Properties);
        TTreeForm form(QString::fromLatin1(c.Properties));
        form.FillParts();
        form.Host->SetReadOnly(c.ReadOnly);
        const QRect protocol = form.Tree()->GetItemRect(form.Item("Protocol")).toQRect();
        // The click goes to the viewport because that is the widget of a scrolling view that
        // receives mouse events; the item's rectangle is used in its coordinates.
        QTest::mouseClick(form.View()->viewport(), Qt::LeftButton, {}, protocol.center());
        // The row is selected in all three cases; only the notification is held back.
        EXPECT_EQ(form.Tree()->Selected(), form.Item("Protocol"));
        EXPECT_EQ(form.Changes, c.Changes);
    }
}

TEST(SmartControllerTree, SortedViewsOrderSiblingsBySortText)
{
    // Properties are given one to a line as name=value.
    TTreeForm form(QStringLiteral("Tree.Sorted=1\nTree.Expanded=1\nTree.ShowStaticText=1"));
    TKVTreeItem *items = form.Tree()->Items();
    items->AddNew(QStringLiteral("beta"), -1);
    TKVTreeItem *alpha = items->AddNew(QStringLiteral("Alpha"), -1);
    alpha->SetStaticText(QStringLiteral("(2)"));
    alpha->AddNew(QStringLiteral("z"), -1);
    alpha->AddNew(QStringLiteral("Y"), -1);
    form.Tree()->Update();
    QStringList order;
    // The walk follows the sorted rows, not the order of adding: beta, Alpha, z, Y comes out as
    // Alpha, Y, z, beta, with each child still under its parent.
    for (TKVTreeItem *i = form.Tree()->FirstItem(); i; i = form.Tree()->NextItem(i))
        order << i->Caption();
    EXPECT_EQ(
        order,
        (QStringList {QStringLiteral("Alpha"), QStringLiteral("Y"), QStringLiteral("z"), QStringLiteral("beta")}));
    const QModelIndex first = form.View()->model()->index(0, 0);
    EXPECT_TRUE(form.View()->isExpanded(first));
    // The static text travels under a role of its own, so the caption stays plain "Alpha".
    EXPECT_EQ(first.data(Qt::UserRole).toString(), QStringLiteral("(2)"));
}
