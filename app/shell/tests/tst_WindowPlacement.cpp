#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Main.Form.h"

#include <QTest>

// The main window comes back in the state it was closed in: a window the
// user made normal stays normal and a maximised one is maximised again.
TEST_F(ShellFixture, TheMainWindowComesBackInTheStateItWasClosedIn)
{
    {
        TFormMain window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.setWindowState(Qt::WindowNoState);
        window.setGeometry(60, 50, 500, 400);
        QApplication::processEvents();
        ASSERT_FALSE(window.isMaximized());
        window.close();
    }
    {
        TFormMain again;
        again.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
        QApplication::processEvents();
        EXPECT_FALSE(again.isMaximized());
        again.showMaximized();
        QApplication::processEvents();
        again.close();
    }
    TFormMain third;
    third.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&third));
    QApplication::processEvents();
    EXPECT_TRUE(third.isMaximized());
}
