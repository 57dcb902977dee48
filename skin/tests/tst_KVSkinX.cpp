/*
 * Loads the skin package as a real module from the application's directory and checks, through
 * SkinRegistry and TSkinController, what it does to the running program. The fixture notes the
 * current style and window colour, then loads the package before each test body and unloads it
 * afterwards. Looks are judged by painting small widgets into an image and measuring how much of
 * it has the skin's accent colour. Application style, palette and registry are shared by the whole
 * process, so the order of loading, selecting and unloading matters.
 */
#include "ui/skins/SkinRegistry.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

QString ModuleFile() { return QCoreApplication::applicationDirPath() + QStringLiteral("/KVSkinXRS28"); }

QRgb Accent(const QString &skinName)
{
    // The skin must already be registered, as the result of the lookup is dereferenced at once.
    return SkinRegistry::FindSkin(skinName)->Palette().color(QPalette::Highlight).rgb();
}

// The share of a widget's pixels in exactly this colour.
double ShareOf(QWidget &widget, QRgb colour)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    // Pixels the widget leaves unpainted stay black instead of holding random memory.
    image.fill(Qt::black);
    widget.render(&image);
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return double(count) / (image.width() * image.height());
}

double SelectedTabAccent(QRgb accent)
{
    QTabBar tabs;
    tabs.addTab(QStringLiteral("START"));
    tabs.addTab(QStringLiteral("EXTRAS"));
    // The bar is never shown, so no layout gives it a size. Its first tab becomes current by
    // itself.
    tabs.resize(tabs.sizeHint());
    return ShareOf(tabs, accent);
}

double DefaultButtonAccent(QRgb accent)
{
    QPushButton button(QStringLiteral("Ja"));
    button.setDefault(true);
    button.resize(100, 30);
    return ShareOf(button, accent);
}

// Each test loads the package afresh and leaves the registry and the look as
// it found them.
class SkinPackage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be read before the package is loaded, as UnloadingTakesTheSkinsAndTheirLookAway
        // compares against it.
        FormerStyle = QApplication::style()->name();
        FormerWindow = QApplication::palette().color(QPalette::Window);
        QString error;
        ASSERT_TRUE(SkinRegistry::LoadSkinModule(ModuleFile(), &error)) << error.toStdString();
    }
    void TearDown() override { SkinRegistry::UnloadSkinModule(ModuleFile()); }

    QString FormerStyle;
    QColor FormerWindow;
};

TEST_F(SkinPackage, RegistersBothSkinsWithTheirGroupsOnce)
{
    // Loading the package again only counts it once more.
    ASSERT_TRUE(SkinRegistry::LoadSkinModule(ModuleFile()));
    const struct
    {
        const char *Name;
        const char *Group;
    } skins[] = {{"KVSkinX", "KV Skins"}, {"KVSkinX2", "Office Skins"}};
    for (const auto &expected : skins) {
        const QString name = QString::fromLatin1(expected.Name);
        SCOPED_TRACE(expected.Name);
        // A second registration by the repeated load would give 2 here.
        EXPECT_EQ(SkinRegistry::SkinNames().count(name), 1);
        // Looks up in lower case, while Name() must still return the registered spelling.
        const TSkin *skin = SkinRegistry::FindSkin(name.toLower());
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->Name(), name);
        EXPECT_EQ(skin->DisplayName(), name);
        EXPECT_EQ(skin->Group(), QString::fromLatin1(expected.Group));
    }
}

struct TSkinLook
{
    const char *Name;
    bool FilledDefaultButton; // the quieter variant only frames it
};

class SkinSelection : public SkinPackage, public ::testing::WithParamInterface<TSkinLook>
{};

TEST_P(SkinSelection, GivesTheProgramItsStyleAndPalette)
{
    const QString name = QString::fromLatin1(GetParam().Name);
    const QRgb accent = Accent(name);
    // The former style must paint no accent at all, or the later check for more than 0.02 would
    // prove nothing about the skin.
    EXPECT_EQ(SelectedTabAccent(accent), 0.0);
    // Kept only to compare addresses; QApplication may delete a style it replaces.
    QStyle *before = QApplication::style();
    TSkinController controller;
    ASSERT_TRUE(controller.SetSkinName(name));
    EXPECT_NE(QApplication::style(), before);
    EXPECT_EQ(controller.SkinName(), name);
    const QPalette palette = SkinRegistry::FindSkin(name)->Palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Text, QPalette::Highlight})
        EXPECT_EQ(QApplication::palette().color(role), palette.color(role)) << role;
    // The selected tab is marked in the accent; the default button is filled
    // with it or framed by it.
    EXPECT_GT(SelectedTabAccent(accent), 0.02);
    // The button has 100 x 30 = 3000 pixels, so filled means over 1500 in the accent. A frame one
    // pixel wide is 256 pixels, about 0.085, well below 0.2.
    if (GetParam().FilledDefaultButton)
        EXPECT_GT(DefaultButtonAccent(accent), 0.5);
    else
        EXPECT_LT(DefaultButtonAccent(accent), 0.2);
}

// The skin name becomes part of the test name, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(BothSkins, SkinSelection,
                         ::testing::Values(TSkinLook {"KVSkinX", true}, TSkinLook {"KVSkinX2", false}),
                         [](const ::testing::TestParamInfo<TSkinLook> &info) { return std::string(info.param.Name); });

TEST_F(SkinPackage, UnknownSkinNameKeepsTheLook)
{
    QStyle *before = QApplication::style();
    const QPalette palette = QApplication::palette();
    TSkinController controller;
    EXPECT_FALSE(controller.SetSkinName(QStringLiteral("KVSkinX3")));
    EXPECT_EQ(QApplication::style(), before);
    EXPECT_EQ(QApplication::palette(), palette);
    EXPECT_EQ(controller.SkinName(), QString());
}

TEST_F(SkinPackage, UnloadingTakesTheSkinsAndTheirLookAway)
{
    TSkinController controller;
    ASSERT_TRUE(controller.SetSkinName(QStringLiteral("KVSkinX")));
    // A widget polished by the skin's style outlives the package.
    QLabel caption(QStringLiteral("Zwischenablage"));
    // Set before polishing, so that the style can see the name when it polishes the label.
    caption.setObjectName(QStringLiteral("RibbonGroupCaption"));
    caption.ensurePolished();
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    // Shows that the skin really recoloured the caption; otherwise the equality after unloading
    // would hold trivially.
    EXPECT_NE(caption.palette().color(QPalette::WindowText), text);

    ASSERT_TRUE(SkinRegistry::UnloadSkinModule(ModuleFile()));
    // Widgets take a new application palette as its events arrive.
    QCoreApplication::processEvents();
    // QLibrary objects for the same file share their loaded state, so a fresh one can answer.
    EXPECT_FALSE(QLibrary(ModuleFile()).isLoaded());
    EXPECT_EQ(SkinRegistry::FindSkin(QStringLiteral("KVSkinX")), nullptr);
    EXPECT_EQ(SkinRegistry::FindSkin(QStringLiteral("KVSkinX2")), nullptr);
    EXPECT_EQ(QApplication::style()->name().compare(FormerStyle, Qt::CaseInsensitive), 0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), FormerWindow);
    EXPECT_EQ(caption.palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
    // Painting runs the label's current style, which must no longer lead into the unloaded module.
    QImage image(caption.size(), QImage::Format_RGB32);
    caption.render(&image);
    EXPECT_FALSE(SkinRegistry::UnloadSkinModule(ModuleFile()));

    // The package comes back as new.
    ASSERT_TRUE(SkinRegistry::LoadSkinModule(ModuleFile()));
    EXPECT_NE(SkinRegistry::FindSkin(QStringLiteral("KVSkinX")), nullptr);
}

} // namespace
