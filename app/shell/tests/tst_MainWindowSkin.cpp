/*
 * Checks that the main window, when it is built, takes its look from a registered skin: the skin's
 * style becomes the application's and its palette the window's. Without that skin the
 * application's style stays untouched.
 */
#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "ui/skins/SkinRegistry.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

// Stands in for the skin package's "KVSkinX".
class NamedSkin : public TSkin
{
public:
    QString Name() const override { return QStringLiteral("KVSkinX"); }
    QStyle *CreateStyle() const override
    {
        auto *style = new QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        style->setObjectName(QStringLiteral("NamedSkinStyle"));
        return style;
    }
    QPalette Palette() const override { return QPalette(QColor(0x2b, 0x57, 0x9a)); }
};

using MainWindowSkinTest = ShellFixture;

} // namespace

TEST_F(MainWindowSkinTest, TheWindowTakesTheSkinKVSkinXAndWithoutItKeepsTheLook)
{
    // Kept as a pointer, so the first check proves that the very same style object is still in
    // use.
    QStyle *plain = QApplication::style();
    {
        TFormMain window;
        EXPECT_EQ(QApplication::style(), plain);
    }

    SkinRegistry::RegisterSkin(std::make_unique<NamedSkin>());
    {
        TFormMain window;
        EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("NamedSkinStyle"));
        EXPECT_EQ(window.palette().color(QPalette::Button), QColor(0x2b, 0x57, 0x9a));
    }
    // The registry is global, so the skin must go again before other tests build a window.
    SkinRegistry::UnregisterSkin(QStringLiteral("KVSkinX"));
    EXPECT_NE(QApplication::style()->objectName(), QStringLiteral("NamedSkinStyle"));
}
