/*
 * Tests how fonts, tree rows and whole control trees follow a screen resolution. SetScreenDPI
 * replaces the measured resolution, which makes the expected sizes independent of the machine.
 * Small recording classes stand at the ends of the scaling walk and note how they were called. The
 * walk over the controls depends on its last argument: a change of DPI goes into the children of a
 * control that scales itself, ordinary scaling does not.
 */
#include "UtilsWinSys.h"

#include "SmartFramework.h"
#include "rtl/Graphics.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

class ScreenDPITest : public ::testing::Test
{
protected:
    // The resolution is shared by the whole process; 0 gives up the set value, so it does not leak
    // into the next test.
    void TearDown() override { SetScreenDPI(0); }
};

struct TCountingComponent : QObject, IScaledComponent
{
    using QObject::QObject;
    void ScaleComponent(int dpi, bool isDpiChange) override { Calls << qMakePair(dpi, isDpiChange); }
    QList<QPair<int, bool>> Calls;
};

struct TSelfScalingControl : QWidget, IScaledControl
{
    using QWidget::QWidget;
    void ScaleForPPI(int dpi, int reserved) override
    {
        Dpi = dpi;
        Reserved = reserved;
    }
    int Dpi = 0;
    // Starts at -1 so that a 0 passed by the caller can be told from no call at all.
    int Reserved = -1;
};

class TScalingCountController : public TSmartController
{
public:
    using TSmartController::TSmartController;
    static bool CanHandle(const QString &name) { return name == QLatin1String("ScalingCount"); }
    void CreateControl() override { Child = new QTreeView(Control()); }
    void UpdateScaling() override { ++Rescaled; }
    QTreeView *Child = nullptr;
    int Rescaled = 0;
};

} // namespace

TEST_F(ScreenDPITest, SmartControlsRescaleTheirControllerAtEveryScaling)
{
    // The class list is global, and the static makes the registration happen once even when the
    // test is repeated in one process.
    static const bool registered = [] {
        SmartControllerClassList().Add(
            TSmartControllerClass::Of<TScalingCountController>(QStringLiteral("TScalingCountController")));
        return true;
    }();
    ASSERT_TRUE(registered);
    QWidget form;
    auto *host = new TSmartControl(&form);
    host->SetControllerType(QStringLiteral("ScalingCount"));
    auto *controller = dynamic_cast<TScalingCountController *>(host->Controller());
    ASSERT_NE(controller, nullptr);
    ScaleChildControls(&form, 144, false);
    ScaleChildControls(&form, 120, true);
    EXPECT_EQ(controller->Rescaled, 2);
    // What the controller built inside its host is its own affair.
    EXPECT_FALSE(controller->Child->property("DefaultNodeHeight").isValid());
}

TEST_F(ScreenDPITest, FontSizesFollowTheScreenResolution)
{
    SetScreenDPI(96);
    const struct
    {
        // The base size 9 is multiplied by dpi / screen, and a dpi of -1 leaves it at 9. On a 144
        // screen 96 gives 9 * 96 / 144 = 6; on a 96 screen 120 gives 11.25, rounded to 11, and 112
        // gives 10.5, rounded up to 11.
        int screen, dpi, size;
        // clang-format off
    } cases[] = {
        {96, -1, 9}, {144, -1, 9}, {144, 96, 6}, {144, 144, 9}, {96, 144, 14}, // 13.5 rounds up
        {96, 120, 11}, {96, 112, 11}, {96, 96, 9},
    };
    // clang-format on
    for (const auto &c : cases) {
        SetScreenDPI(c.screen);
        EXPECT_EQ(ScreenDPI(), c.screen);
        EXPECT_EQ(ScaledFontSize(c.dpi), c.size) << c.screen << " " << c.dpi;
    }
    SetScreenDPI(0);
    EXPECT_GT(ScreenDPI(true), 0);
    EXPECT_EQ(DefaultFontName(), "Segoe UI");
}

TEST_F(ScreenDPITest, TreeRowsAndHeaderFromFontHeight)
{
    // The numbers fit the font height plus 6 pixels scaled by dpi / 96: 9 + 6 = 15 and 12 + 9 =
    // 21. The sign of the height does not count, and a header of two lines is twice as high, 30.
    EXPECT_EQ(VirtualTreeHeights(9, false, 96).Row, 15);
    EXPECT_EQ(VirtualTreeHeights(9, false, 96).Header, 15);
    EXPECT_EQ(VirtualTreeHeights(-9, true, 96).Header, 30);
    EXPECT_EQ(VirtualTreeHeights(12, false, 144).Row, 21);

    QTreeView tree;
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({"Name", "Fällig\nam"});
    tree.setModel(&model);
    QFont font = tree.font();
    // A fixed pixel size keeps the platform's default font out of the expected heights; the line
    // break in the second label asks for the double header.
    font.setPixelSize(9);
    tree.setFont(font);
    ScaleVirtualStringTree(&tree, 96);
    EXPECT_EQ(tree.property("DefaultNodeHeight").toInt(), 15);
    EXPECT_EQ(tree.header()->height(), 30);
    EXPECT_TRUE(tree.uniformRowHeights());
}

TEST_F(ScreenDPITest, ScalingVisitsNestedComponentsAndStopsAtSelfScalingControls)
{
    QWidget form;
    auto *owned = new TCountingComponent(&form);
    auto *nested = new TCountingComponent(owned);
    ScaleOwnedComponents(&form, 144, false);
    EXPECT_EQ(owned->Calls, (QList<QPair<int, bool>> {{144, false}}));
    EXPECT_EQ(nested->Calls, (QList<QPair<int, bool>> {{144, false}}));

    // Fixed for the font check at the end: 9 * 144 / 96 = 13.5, rounded up to 14.
    SetScreenDPI(96);
    auto *panel = new QWidget(&form);
    auto *self = new TSelfScalingControl(panel);
    auto *tree = new QTreeView(self);
    ScaleChildControls(&form, 144, false);
    EXPECT_EQ(self->Dpi, 144);
    EXPECT_EQ(self->Reserved, 0);
    EXPECT_FALSE(tree->property("DefaultNodeHeight").isValid()); // children of a self-scaling control are left alone

    // At a DPI change the children are visited instead.
    ScaleChildControls(&form, 144, true);
    EXPECT_TRUE(tree->property("DefaultNodeHeight").isValid());
    EXPECT_EQ(tree->font().pointSize(), 14);
}

TEST(SystemFont, AssignsNameAndNegativeHeight)
{
    TFont font;
    font.Name = "";
    AssignSystemFont(font);
    EXPECT_FALSE(font.Name.isEmpty());
    EXPECT_LT(font.Height(), 0);
}
