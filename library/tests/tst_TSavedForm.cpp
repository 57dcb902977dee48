/*
 * Checks how TSavedForm saves a window's placement, state and active tab page and brings them
 * back. Values go through the ISavedFormStore interface, here mostly a map in memory, under keys
 * whose prefix hashes the window's name together with the monitor arrangement. Tests set a made-up
 * arrangement through SetMonitorSource, then save and load, or write the keys themselves and only
 * load. The monitor source, main form and application path are static or global, so whatever a
 * test or the fixture changes there is put back afterwards.
 */
#include "TSavedFormUnit.h"

#include "SmartUtils.h"
#include "os/Registry.h"
#include "rtl/SysUtils.h"
#include "testing/SettingsSandbox.h"
#include "ui/ControlHelp.h"

#include <QFileInfo>
#include <QMap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps keys as "section/ident" in one flat map, which is public so that tests can fill it and
// look into it directly.
class TMemoryStore final : public ISavedFormStore
{
public:
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const override
    {
        // value() does not insert a missing key, so loading never changes the number of entries
        // that tests count.
        return Values.value(section + "/" + ident, defaultValue);
    }
    void WriteInteger(const QString &section, const QString &ident, int value) override
    {
        Values[section + "/" + ident] = value;
    }
    bool ValueExists(const QString &section, const QString &ident) const override
    {
        return Values.contains(section + "/" + ident);
    }
    QMap<QString, int> Values;
};

// The second rectangle is the work area, 40 pixels shorter than the monitor at the bottom.
TSavedFormMonitors OneMonitor(int w = 1920, int h = 1080, int dpi = 96)
{
    return {{{QRect(0, 0, w, h), QRect(0, 0, w, h - 40), dpi}}, 0};
}

// A monitor away from the origin, so the offscreen platform never moves a
// window that touches the edge of its own screen.
TSavedFormMonitors OffsetMonitor(int w, int h)
{
    return {{{QRect(100, 100, w, h), QRect(100, 100, w, h - 40), 96}}, 0};
}

// The second monitor starts where the first ends, at x = 1920, and has its own dpi and a work area
// as large as itself.
TSavedFormMonitors TwoMonitors()
{
    return {{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), 96},
             {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024), 120}},
            0};
}

struct SavedFormFixture : ::testing::Test
{
    TMemoryStore store;

    void SetUp() override
    {
        TSavedForm::SetMonitorSource([] { return OneMonitor(); });
    }
    // The source is static and would otherwise stay in force for tests outside this fixture.
    void TearDown() override { TSavedForm::SetMonitorSource({}); }

    // The returned pointer owns the window. Tests declare it before the TSavedForm built on it, so
    // the TSavedForm is destroyed first.
    static std::unique_ptr<QWidget> Window(const QString &name)
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(name);
        return w;
    }

    // The prefix a window of that name gets under the current monitors.
    static QString PrefixFor(const QString &name)
    {
        // Reads the monitors at the time of the call, so a test that changes the arrangement must
        // do so before asking for the prefix.
        return "D11_" + TSavedForm::GetHash(name + "|" + TSavedForm::MonitorText(TSavedForm::Monitors()));
    }
};

} // namespace

TEST(TSavedForm, HashAndMonitorTextFollowTheKeyFormula)
{
    EXPECT_EQ(TSavedForm::GetHash(""), "0");
    EXPECT_EQ(TSavedForm::GetHash("A"), "65");
    // The value so far is multiplied by 4 before the next character is added: 65 * 4 + 66 = 326.
    EXPECT_EQ(TSavedForm::GetHash("AB"), "326");
    // Long keys rotate the bits shifted out at the top back in at the bottom.
    EXPECT_EQ(TSavedForm::GetHash("Kestrane.Viduzav.Main|1x0x1920x1080x96"), "1418033785");
    EXPECT_EQ(TSavedForm::MonitorText(OneMonitor()), "1x0x1920x1080x96");
    // After the monitor count and the 0, each monitor adds width, height and dpi. Its position and
    // work area are not part of the text, so moving a monitor alone keeps the same keys.
    EXPECT_EQ(TSavedForm::MonitorText(TwoMonitors()), "2x0x1920x1080x96x1280x1024x120");
}

TEST_F(SavedFormFixture, RoundTripUnderTheMasterSectionWithThePartKeys)
{
    auto first = Window("DlgOptions");
    TSavedForm saved(first.get());
    first->setGeometry(100, 120, 640, 480);
    first->show();
    saved.IniSave(&store);

    const QString p = PrefixFor("DlgOptions");
    EXPECT_EQ(saved.Prefix(), p);
    EXPECT_EQ(store.Values.value("FormData/" + p + "L"), 100);
    EXPECT_EQ(store.Values.value("FormData/" + p + "T"), 120);
    EXPECT_EQ(store.Values.value("FormData/" + p + "W"), 640);
    EXPECT_EQ(store.Values.value("FormData/" + p + "H"), 480);
    EXPECT_EQ(store.Values.value("FormData/" + p + "S"), 0);
    EXPECT_EQ(store.Values.value("FormData/" + p + "M"), 0);
    // Six keys and no more: the page key "P" is not written here.
    EXPECT_EQ(store.Values.size(), 6);

    auto second = Window("DlgOptions");
    TSavedForm again(second.get());
    bool before = false, after = false;
    again.OnBeforeLoad = [&](QObject *) { before = true; };
    // Copies "before" instead of setting true, so the final check also proves that the two events
    // come in this order.
    again.OnAfterLoad = [&](QObject *) { after = before; };
    again.IniLoad(&store);
    EXPECT_EQ(second->geometry(), QRect(100, 120, 640, 480));
    // The second window was never shown by the test, so loading itself must show it.
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(again.OldSize(), QPoint(640, 480));
    EXPECT_TRUE(after);
}

TEST_F(SavedFormFixture, SavedNameDecidesWhichWindowsShareKeys)
{
    auto a = Window("FormA");
    auto b = Window("FormB");
    TSavedForm sa(a.get());
    TSavedForm sb(b.get());
    // By default the object name goes into the key, so differently named windows never share a
    // placement by accident.
    EXPECT_NE(sa.Prefix(), sb.Prefix());
    sa.SetAutoSaveName(false);
    sb.SetAutoSaveName(false);
    sa.SetSavedName("Kestrane.Viduzav.Main");
    sb.SetSavedName("Kestrane.Viduzav.Main");
    EXPECT_EQ(sa.Prefix(), sb.Prefix());
    // With the automatic name off, SavedName takes the object name's place in the same formula.
    EXPECT_EQ(sa.Prefix(), PrefixFor("Kestrane.Viduzav.Main"));
}

TEST_F(SavedFormFixture, AnotherMonitorArrangementKeepsItsOwnPlacement)
{
    auto w = Window("Design");
    TSavedForm saved(w.get());
    saved.SetCenterForm(true);
    w->setGeometry(10, 10, 400, 300);
    w->show();
    saved.IniSave(&store);
    // A copy of the map, so the second save can't alter what it is compared with.
    const QMap<QString, int> firstSet = store.Values;

    TSavedForm::SetMonitorSource([] { return OneMonitor(1280, 1024, 120); });
    w->setGeometry(10, 10, 400, 300);
    saved.IniLoad(&store);
    // No keys yet for this arrangement: centred on the primary monitor.
    EXPECT_EQ(w->geometry(), QRect((1280 - 400) / 2, (1024 - 300) / 2, 400, 300));
    w->setGeometry(50, 60, 400, 300);
    saved.IniSave(&store);
    // Six keys for each arrangement: the second set is added beside the first and overwrites none
    // of it.
    EXPECT_EQ(store.Values.size(), 12);
    for (auto it = firstSet.begin(); it != firstSet.end(); ++it)
        EXPECT_EQ(store.Values.value(it.key()), it.value()) << it.key().toStdString();

    TSavedForm::SetMonitorSource([] { return OneMonitor(); });
    saved.IniLoad(&store);
    EXPECT_EQ(w->geometry(), QRect(10, 10, 400, 300));
}

// A window placed for the first time opens on its parent's monitor, else on
// the main form's, else on the primary one.
TEST_F(SavedFormFixture, FirstPlacementCentresOnTheMainFormsMonitorBeforeThePrimaryOne)
{
    TSavedForm::SetMonitorSource([] { return TwoMonitors(); });
    auto main = Window("Main");
    main->setGeometry(2000, 100, 600, 500); // on the second monitor
    // Works out to x = 1920 + 440 = 2360 and y = 362, against 760 and 390 on the primary monitor.
    const QRect second((1920 + (1280 - 400) / 2), (1024 - 300) / 2, 400, 300);
    const QRect primary((1920 - 400) / 2, (1080 - 300) / 2, 400, 300);
    // Opens a fresh window each time. Loading writes nothing to the store, so each call is a first
    // placement.
    auto placed = [&](const char *name) {
        auto w = Window(name);
        TSavedForm saved(w.get());
        saved.SetCenterForm(true);
        w->resize(400, 300);
        saved.IniLoad(&store);
        return w->geometry();
    };
    EXPECT_EQ(placed("NoMainForm"), primary);
    ControlHelp::SetMainForm(main.get());
    EXPECT_EQ(placed("Dialog"), second);
    main->setGeometry(-5000, -5000, 600, 500); // on no monitor at all
    EXPECT_EQ(placed("Lost"), primary);
    // The main form is global and "main" is destroyed at the end of this test, so the pointer must
    // not stay behind.
    ControlHelp::SetMainForm(nullptr);
}

TEST_F(SavedFormFixture, FirstPlacementFitsAWindowLargerThanItsMonitor)
{
    TSavedForm::SetMonitorSource([] { return OffsetMonitor(800, 600); });
    auto w = Window("Wide");
    TSavedForm saved(w.get());
    saved.SetCenterForm(true);
    w->setGeometry(150, 150, 1000, 500);
    saved.IniLoad(&store);
    // The width is cut from 1000 to the monitor's 800 and the window moves to its left edge at
    // 100. The height fits, and centring gives y = 100 + (600 - 500) / 2 = 150.
    EXPECT_EQ(w->geometry(), QRect(100, 150, 800, 500));
}

TEST_F(SavedFormFixture, PlacementOutsideEveryMonitorComesBackOnTheWorkArea)
{
    TSavedForm::SetMonitorSource([] { return OffsetMonitor(1920, 1080); });
    // Taken after the monitor source is set, as the prefix depends on it.
    const QString p = PrefixFor("Lost");
    struct Case
    {
        // In turn: beyond the bottom right, beyond the left, partly over the edge, and larger than
        // the work area. The third would end at 1800 + 400 = 2200, while the work area ends at
        // 2020.
        int l, t, w, h;
    } cases[] = {{5000, 4000, 400, 300}, {-3000, 200, 400, 300}, {1800, 1000, 400, 300}, {100, 100, 3000, 2000}};
    for (const Case &c : cases) {
        store.Values = {{"FormData/" + p + "M", 1},
                        {"FormData/" + p + "L", c.l},
                        {"FormData/" + p + "T", c.t},
                        {"FormData/" + p + "W", c.w},
                        {"FormData/" + p + "H", c.h}};
        auto w = Window("Lost");
        TSavedForm saved(w.get());
        saved.IniLoad(&store);
        const QRect work(100, 100, 1920, 1040);
        EXPECT_TRUE(work.contains(w->geometry())) << c.l << "," << c.t << " -> " << w->geometry().x() << ","
                                                  << w->geometry().y() << " " << w->width() << "x" << w->height();
    }
    // A placement that fits stays exactly where it was.
    store.Values = {{"FormData/" + p + "M", 0},
                    {"FormData/" + p + "L", 1500},
                    {"FormData/" + p + "T", 700},
                    {"FormData/" + p + "W", 400},
                    {"FormData/" + p + "H", 300}};
    auto w = Window("Lost");
    TSavedForm saved(w.get());
    saved.IniLoad(&store);
    // Ends at 1900 by 1000, inside the work area's 2020 by 1140, so nothing may be moved.
    EXPECT_EQ(w->geometry(), QRect(1500, 700, 400, 300));
}

TEST_F(SavedFormFixture, MinimisedComesBackNormalAndMaximisedStaysMaximised)
{
    const QString p = PrefixFor("Main");
    auto w = Window("Main");
    TSavedForm saved(w.get());
    // In key "S" 0 is normal, 1 minimised and 2 maximised. With the placement keys missing, the
    // load must still succeed.
    store.Values = {{"FormData/" + p + "S", 1}};
    saved.IniLoad(&store);
    EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);

    w->setGeometry(30, 40, 500, 400);
    w->showMaximized();
    saved.IniSave(&store);
    EXPECT_EQ(store.Values.value("FormData/" + p + "S"), 2);
    // While maximised, the normal size and position are saved. With the maximised size in the
    // keys, the window could not go back to its former size after a restart.
    EXPECT_EQ(store.Values.value("FormData/" + p + "W"), 500);
    EXPECT_EQ(store.Values.value("FormData/" + p + "L"), 30);

    auto again = Window("Main");
    TSavedForm restored(again.get());
    restored.IniLoad(&store);
    EXPECT_TRUE(again->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(again->normalGeometry().size(), QSize(500, 400));
}

TEST_F(SavedFormFixture, ActivePageComesBackWhenItCanBeShown)
{
    const QString p = PrefixFor("Tabs");
    // A stored page that is hidden, past the last tab or negative falls back to the first page.
    struct Case
    {
        int stored;
        bool hideThird;
        int expected;
    } cases[] = {{2, false, 2}, {2, true, 0}, {7, false, 0}, {-1, false, 0}};
    for (const Case &c : cases) {
        auto w = Window("Tabs");
        auto *tabs = new QTabWidget(w.get());
        for (int i = 0; i < 3; ++i)
            tabs->addTab(new QWidget, QString::number(i));
        // Starts on page 1, which no case expects, so a load that leaves the page alone is
        // noticed.
        tabs->setCurrentIndex(1);
        tabs->setTabVisible(2, !c.hideThird);
        TSavedForm saved(w.get());
        saved.SetSavedArgs(saPage);
        saved.SetPageControl(tabs);
        store.Values = {{"FormData/" + p + "P", c.stored}};
        saved.IniLoad(&store);
        EXPECT_EQ(tabs->currentIndex(), c.expected) << c.stored;
    }
    auto w = Window("Tabs");
    auto *tabs = new QTabWidget(w.get());
    tabs->addTab(new QWidget, "a");
    tabs->addTab(new QWidget, "b");
    tabs->setCurrentIndex(1);
    TSavedForm saved(w.get());
    saved.SetSavedArgs(saPage);
    saved.SetPageControl(tabs);
    saved.IniSave(&store);
    EXPECT_EQ(store.Values.value("FormData/" + p + "P"), 1);
}

TEST_F(SavedFormFixture, OwnIniFileInAMissingFolderRaisesBeforeTheLoadEnds)
{
    auto w = Window("Own");
    TSavedForm saved(w.get());
    // Without a store argument, IniLoad and IniSave work on this file. Its missing folder must
    // raise an error and not be passed over in silence.
    saved.SetIniFile("no/such/folder/Settings.ini");
    bool after = false;
    saved.OnAfterLoad = [&](QObject *) { after = true; };
    try {
        saved.IniLoad();
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "TSavedForm: folder for ini file does not exist");
    }
    // The error comes before OnAfterLoad, so a handler there can rely on a finished load.
    EXPECT_FALSE(after);

    QWidget parent;
    // A widget with a parent is not a window of its own, and the constructor refuses it.
    auto *child = new QWidget(&parent);
    try {
        TSavedForm wrong(child);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "TSavedForm: owner is not a TForm");
    }
}

TEST_F(SavedFormFixture, OwnIniFileBesideTheProgramKeepsThePlacement)
{
    QTemporaryDir dir;
    // Global setting that decides where Settings.ini is created. It is reset at the end, because
    // the temporary folder disappears with "dir".
    SmartUtils::SetAppFilePath(dir.path() + "/");
    {
        auto w = Window("Eigen");
        TSavedForm saved(w.get());
        w->setGeometry(300, 310, 320, 330);
        w->show();
        saved.SaveWithRequest();
        bool asked = false;
        saved.OnLoadRequest = [&](TSavedForm *, bool &execute) {
            asked = true;
            // Clearing "execute" vetoes the load. The event still fires, but the geometry set just
            // before must remain.
            execute = false;
        };
        w->setGeometry(10, 10, 100, 100);
        saved.LoadWithRequest();
        EXPECT_TRUE(asked);
        EXPECT_EQ(w->geometry(), QRect(10, 10, 100, 100));
        // With no handler nobody can object, so the same call now restores the saved placement.
        saved.OnLoadRequest = nullptr;
        saved.LoadWithRequest();
        EXPECT_EQ(w->geometry(), QRect(300, 310, 320, 330));
    }
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Settings.ini")));
    SmartUtils::SetAppFilePath({});
}

TEST_F(SavedFormFixture, TheSettingsStoreServesAsStore)
{
    TSettingsSandbox sandbox;
    {
        TRegistryIniFile ini("\\Software\\Kestrane\\Viduzav");
        auto w = Window("Reg");
        TSavedForm saved(w.get());
        w->setGeometry(200, 210, 300, 320);
        w->show();
        saved.IniSave(&ini);
        auto again = Window("Reg");
        TSavedForm loaded(again.get());
        loaded.IniLoad(&ini);
        EXPECT_EQ(again->geometry(), QRect(200, 210, 300, 320));
        // The default of -1 can't be a real width, so a missing key would show up.
        EXPECT_EQ(ini.ReadInteger("FormData", PrefixFor("Reg") + "W", -1), 300);
    }
    EXPECT_TRUE(QFileInfo::exists(sandbox.SettingsFile()));
}

#include "SmartFramework.h"

namespace {
class TScalingCounter : public TSmartController
{
public:
    using TSmartController::TSmartController;
    static bool CanHandle(const QString &name) { return name == QLatin1String("ScalingCounter"); }
    void CreateControl() override {}
    void UpdateScaling() override { ++Calls; }
    // Static because the framework creates the controllers and the test never holds one. It counts
    // across all instances.
    static inline int Calls = 0;
};
} // namespace

TEST(TSavedForm, RescaleSubComponentsReachesEverySmartControlBelow)
{
    // Registered before SetControllerType asks for the name that CanHandle accepts. The entry is
    // not removed afterwards.
    SmartControllerClassList().Add(TSmartControllerClass::Of<TScalingCounter>(QStringLiteral("TScalingCounter")));
    QWidget form;
    auto *panel = new QWidget(&form);
    auto *a = new TSmartControl(&form);
    auto *b = new TSmartControl(panel); // nested one level deeper
    auto *plain = new TSmartControl(panel); // no controller: skipped without harm
    a->SetControllerType("ScalingCounter");
    b->SetControllerType("ScalingCounter");
    Q_UNUSED(plain);
    // Compares against this value, not zero, since earlier steps may already have called
    // UpdateScaling.
    const int before = TScalingCounter::Calls;
    TSavedForm::RescaleSubComponents(&form);
    // One call each for "a" and the nested "b", so the walk must go deeper than direct children.
    EXPECT_EQ(TScalingCounter::Calls - before, 2);
    // A null form must simply do nothing.
    TSavedForm::RescaleSubComponents(nullptr);
}
