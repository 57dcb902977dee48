/*
 * Exercises the backstage view, with its sheets, hosted pages and command buttons, and the gallery
 * that lists grouped items as rows of a tree. Handlers append what they receive to local lists,
 * which the tests compare with the expected sequence, so a repeated report fails as surely as a
 * missing one. Gallery clicks are delivered later through the event loop, so those tests process
 * events before looking at the results.
 */
#include "ui/BackstageGallery.h"
#include "ui/BackstageView.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

TEST(BackstageView, SheetActivationVisibilityAndEvents)
{
    TBackstageView view;
    QList<TBackstageTabSheet *> changes;
    QList<bool> shown;
    view.OnTabChanged = [&](TBackstageTabSheet *sheet) { changes.append(sheet); };
    view.OnVisibleChanged = [&](bool visible) { shown.append(visible); };
    TBackstageTabSheet *info = view.AddTab(QStringLiteral("Besprechung"));
    TBackstageTabSheet *open = view.AddTab(QStringLiteral("Öffnen"));
    TBackstageTabSheet *print = view.AddTab(QStringLiteral("Drucken"));
    EXPECT_EQ(view.ActiveTab(), info);
    // The first sheet added became active by itself; whatever that reported is cleared so that the
    // explicit changes stand alone.
    changes.clear();

    EXPECT_TRUE(view.SetActiveTab(print));
    EXPECT_TRUE(view.SetActiveTab(print)); // again: no second report
    EXPECT_EQ(changes, QList<TBackstageTabSheet *> {print});

    view.SetTabVisible(open, false);
    // A hidden sheet is refused and the active one stays, rather than the sheet being shown on
    // demand.
    EXPECT_FALSE(view.SetActiveTab(open));
    EXPECT_EQ(view.ActiveTab(), print);

    // The active sheet hidden: the first visible sheet becomes active.
    view.SetTabVisible(print, false);
    EXPECT_EQ(view.ActiveTab(), info);
    EXPECT_EQ(changes.last(), info);

    view.ShowView();
    view.ShowView();
    view.HideView();
    // The second ShowView changes nothing and is not reported, so three calls give two entries.
    EXPECT_EQ(shown, (QList<bool> {true, false}));
    EXPECT_FALSE(view.IsViewVisible());
}

TEST(BackstageView, SheetHostsOneFrameAndButtonsRunActions)
{
    TBackstageView view;
    TBackstageTabSheet *sheet = view.AddTab(QStringLiteral("Neu"));
    // The QPointer turns null when the label is deleted, which makes the sheet's ownership of its
    // frame observable. A frame must therefore be created with new and not be used after it has
    // been replaced.
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
    sheet->SetFrame(first);
    EXPECT_EQ(sheet->Frame(), first.data());
    sheet->SetFrame(new QLabel(QStringLiteral("second")));
    EXPECT_TRUE(first.isNull()); // the sheet freed the page it held
    EXPECT_EQ(qobject_cast<QLabel *>(sheet->Frame())->text(), QStringLiteral("second"));

    QAction options(QStringLiteral("Optionen..."));
    int runs = 0;
    QObject::connect(&options, &QAction::triggered, [&] { ++runs; });
    view.AddButton(&options)->click();
    EXPECT_EQ(runs, 1);
    // Buttons sit beside the sheets but are not sheets: a click runs the action and leaves the
    // active sheet alone.
    EXPECT_EQ(view.ActiveTab(), sheet);
}

TEST(BackstageGallery, ClicksNameGroupAndItem)
{
    TBackstageGallery gallery;
    gallery.BeginUpdate();
    const int pinned = gallery.AddGroup(QStringLiteral("Angeheftet"));
    const int recent = gallery.AddGroup(QStringLiteral("Zuletzt verwendete Protokolle"));
    gallery.AddItem(pinned, {QStringLiteral("a.mnkt"), QStringLiteral("/x"), {}, true, {}});
    gallery.AddItem(recent, {QStringLiteral("b.mnkt"), QString(), {}, false, {}});
    gallery.AddItem(recent, {QStringLiteral("c.mnkt"), QString(), {}, false, 42});
    EXPECT_EQ(gallery.View()->topLevelItemCount(), 0); // nothing shown inside the bracket
    gallery.EndUpdate();
    // Two headings and three items, in this order: row 0 the first heading, row 1 a.mnkt, row 2
    // the second heading, rows 3 and 4 b.mnkt and c.mnkt.
    ASSERT_EQ(gallery.View()->topLevelItemCount(), 5);

    QList<QPair<int, int>> clicks, pins;
    gallery.OnItemClick = [&](int g, int i) { clicks.append({g, i}); };
    gallery.OnPinClick = [&](int g, int i) { pins.append({g, i}); };
    QTreeWidget *tree = gallery.View();
    // Column 0 is the item itself and column 1 its pin. Row 4 in column 0 is thus item 1 of group
    // 1, reported as {1, 1}, and row 1 in column 1 is the pin of item 0 in group 0, reported as
    // {0, 0}. The heading row reports nothing.
    Q_EMIT tree->itemClicked(tree->topLevelItem(0), 0); // a group heading
    Q_EMIT tree->itemClicked(tree->topLevelItem(4), 0);
    Q_EMIT tree->itemClicked(tree->topLevelItem(1), 1);
    EXPECT_TRUE(clicks.isEmpty()); // the handlers run once the click is over
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, (QList<QPair<int, int>> {{1, 1}}));
    EXPECT_EQ(pins, (QList<QPair<int, int>> {{0, 0}}));
    EXPECT_FALSE(gallery.Item(pinned, 0).Pinned); // the pin click toggled it
    EXPECT_EQ(gallery.Group(recent).Items[1].Data.toInt(), 42);
    // The caption and the second text share one cell, separated by a line break.
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("a.mnkt\n/x"));
}

TEST(BackstageGallery, AClickMayRebuildTheGalleryItCameFrom)
{
    TBackstageGallery gallery;
    // With an empty caption the group takes no row, so the two items below are rows 0 and 1.
    const int group = gallery.AddGroup(QString()); // no heading row
    gallery.SetImage(30, QIcon(QPixmap(8, 8)));
    // The trailing 30 is the key under which SetImage stored the icon above.
    gallery.AddItem(group, {QStringLiteral("a.mnkt"), QString(), {}, false, {}, 30});
    gallery.AddItem(group, {QStringLiteral("b.mnkt"), QString(), {}, false, {}, 30});
    ASSERT_EQ(gallery.View()->topLevelItemCount(), 2);
    EXPECT_FALSE(gallery.View()->topLevelItem(0)->icon(0).isNull());
    gallery.resize(300, 200);
    gallery.show();
    // Opening the clicked document moves it to the top: every row is made
    // anew while the view is still inside the click.
    QStringList opened;
    // Called with g = 0 and i = 1: b.mnkt moves to the front, which pushes a.mnkt to index 1,
    // where it is deleted. The caption is read first because afterwards index i no longer names
    // the same item.
    gallery.OnItemClick = [&](int g, int i) {
        opened.append(gallery.Item(g, i).Caption);
        gallery.MoveItem(g, i, 0);
        gallery.DeleteItem(g, 1);
    };
    QTreeWidget *tree = gallery.View();
    // Row rectangles depend on the layout, so the gallery is sized and shown before this is asked.
    const QRect second = tree->visualItemRect(tree->topLevelItem(1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, second.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringList {QStringLiteral("b.mnkt")});
    ASSERT_EQ(gallery.ItemCount(group), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("b.mnkt"));
}

TEST(BackstageView, TheListHasItsLookWhenFirstShown)
{
    TBackstageView view;
    view.AddTab(QStringLiteral("Besprechung"));
    view.AddTab(QStringLiteral("Drucken"))->ListButton()->setEnabled(false);
    view.resize(600, 400);
    view.show();
    // The grab is taken straight after show, with no events processed in between, so colours
    // applied later would fail here.
    const QImage shot = view.grab().toImage();
    // The list's own blue below its entries, and its buttons in white on it
    // (a disabled one in pale blue), not the default look of tool buttons.
    EXPECT_EQ(QColor(shot.pixel(80, 380)), QColor(0x2b, 0x57, 0x9a));
    const QToolButton *first = view.Tabs().at(0)->ListButton();
    EXPECT_EQ(first->palette().color(QPalette::ButtonText), QColor(Qt::white));
    const QToolButton *second = view.Tabs().at(1)->ListButton();
    EXPECT_EQ(second->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(0x9f, 0xb3, 0xd6));
}
