/*
 * Checks the status bar panels, the zoom track bar, the alert window, the popup menu and the skin
 * registry with its controller through real widgets and synthetic mouse clicks. Callbacks are
 * lambdas that count or record calls, so a test sees both that a report came and that no extra one
 * did. The skin test registers its own small skin, switches the application's global style and
 * palette to it, and puts both back before unregistering it, since a process has a single
 * QApplication.
 */
#include "ui/AlertWindow.h"
#include "ui/PopupMenu.h"
#include "ui/StatusBarPanels.h"
#include "ui/ZoomTrackBar.h"
#include "ui/skins/SkinRegistry.h"

#include <QApplication>
#include <QProxyStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(StatusBar, PanelsReportClicksAndZoomNeverTakesTheFocus)
{
    TStatusBarEx bar;
    TStatusBarPanel *details = bar.AddPanel(QStringLiteral("bbsDetails"), QStringLiteral("BEREICH"));
    int clicks = 0;
    details->OnClick = [&] { ++clicks; };
    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(bar.Panel(QStringLiteral("bbsDetails")), details);
    EXPECT_EQ(bar.Panel(QStringLiteral("bbsNone")), nullptr);

    TZoomTrackBar zoom(98, 102);
    int changes = 0;
    zoom.OnChange = [&] { ++changes; };
    zoom.SetPosition(102);
    zoom.SetPosition(120); // clamped, so no second change
    EXPECT_EQ(zoom.Position(), 102);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(zoom.focusPolicy(), Qt::NoFocus);
}

TEST(AlertWindow, HidesAfterItsTimeOrOnCloseAndReportsClicks)
{
    QWidget owner;
    TAlertWindow alert(&owner);
    int clicks = 0;
    alert.OnClick = [&] { ++clicks; };
    // The last argument is the time until the alert hides itself: 50 is short enough to run out
    // within the wait loop, while the 120000 further down is not, so there the close button must
    // do the hiding.
    alert.ShowAlert(QStringLiteral("Kestrane Viduzav"), QStringLiteral("Eine neue Version"), QPixmap(), 50);
    EXPECT_TRUE(alert.isVisible());
    EXPECT_EQ(alert.Text(), QStringLiteral("Eine neue Version"));
    QTest::mouseClick(&alert, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    // Polls in steps of 10 ms, at most 100 times, so a slow machine gets about a second and a fast
    // one goes on as soon as the window is gone.
    for (int i = 0; i < 100 && alert.isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(alert.isVisible());

    alert.ShowAlert(QStringLiteral("Kestrane Viduzav"), QStringLiteral("x"), QPixmap(), 120000);
    alert.CloseButton()->click();
    EXPECT_FALSE(alert.isVisible());
    EXPECT_EQ(clicks, 1); // the close button is no click on the alert
}

TEST(PopupMenu, RebuildsBeforeShowingAtThePoint)
{
    TPopupMenu menu;
    menu.OnPopup = [&] {
        // Clearing first keeps a second popup from adding the entry twice.
        menu.clear();
        menu.addAction(QStringLiteral("Rückgängig"));
    };
    menu.PopupAt(QPoint(40, 50));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.pos(), QPoint(40, 50));
    menu.hide();
}

namespace {
class TestSkin : public TSkin
{
public:
    QString Name() const override { return QStringLiteral("TestSkinA"); }
    QStyle *CreateStyle() const override
    {
        auto *style = new QProxyStyle(QStringLiteral("Fusion"));
        style->setObjectName(QStringLiteral("TestSkinAStyle"));
        return style;
    }
    QPalette Palette() const override { return QPalette(QColor(10, 20, 30)); }
};
} // namespace

TEST(SkinRegistry, NamedSkinsApplyAndUnknownNamesKeepTheLook)
{
    SkinRegistry::RegisterSkin(std::make_unique<TestSkin>());
    ASSERT_NE(SkinRegistry::FindSkin(QStringLiteral("testskina")), nullptr);

    QStyle *before = QApplication::style();
    TSkinController controller;
    EXPECT_FALSE(controller.SetSkinName(QStringLiteral("KVSkinNone")));
    EXPECT_EQ(QApplication::style(), before);
    EXPECT_EQ(controller.SkinName(), QString());

    const QPalette oldPalette = QApplication::palette();
    // The name is copied out now because setStyle deletes the application's old style, which
    // leaves before dangling once the new skin is applied.
    const QString oldStyle = before->name();
    EXPECT_TRUE(controller.SetSkinName(QStringLiteral("TESTSKINA")));
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("TestSkinAStyle"));
    // A palette built from one colour uses it as the button colour, so this role shows that the
    // skin's palette arrived.
    EXPECT_EQ(QApplication::palette().color(QPalette::Button), QColor(10, 20, 30));
    EXPECT_EQ(controller.SkinName(), QStringLiteral("TestSkinA"));
    // Leave the rest of the suite with the look it had.
    QApplication::setStyle(oldStyle);
    QApplication::setPalette(oldPalette);
    SkinRegistry::UnregisterSkin(QStringLiteral("TestSkinA"));
    EXPECT_EQ(SkinRegistry::FindSkin(QStringLiteral("TestSkinA")), nullptr);

    QString error;
    EXPECT_FALSE(SkinRegistry::LoadSkinModule(QStringLiteral("/nonexistent/KVSkinNone"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SkinController, TouchModeReportsChanges)
{
    TSkinController controller;
    QList<bool> changes;
    controller.OnTouchModeChanged = [&](bool on) { changes.append(on); };
    controller.SetTouchMode(true);
    controller.SetTouchMode(true);
    controller.SetTouchMode(false);
    EXPECT_EQ(changes, (QList<bool> {true, false}));
}
