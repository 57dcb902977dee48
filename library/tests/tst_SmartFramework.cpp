/*
 * Drives a TSmartControl host through picking a controller by name, forwarding values, messages
 * and wheel turns to it, placing its label and freeing what it built. Small probe controllers are
 * entered once in the process-wide class list; the host finds one through its CanHandle, and the
 * counters and fields of the probe show what arrived. Tests that name a controller type call
 * RegisterOnce first, so they can run alone or in any order. The widgets need a running
 * QApplication.
 */
#include "SmartFramework.h"

#include "ui/ControlScaling.h"
#include "ui/PopupMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A controller with one line edit inside its host, counting what reaches it.
class TEditController : public TSmartController
{
public:
    using TSmartController::TSmartController;
    // Ignores case, so the "edit" used below selects this class. The two other probes compare
    // exactly.
    static bool CanHandle(const QString &name) { return name.compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0; }

    // Runs while the host holds the controller's lock. The signal is connected before the text is
    // set on purpose: setText then calls NotifyOnChange during building, and the tests can show
    // that the lock swallows it.
    void CreateControl() override
    {
        Edit = new QLineEdit(Control());
        // The editor is also the context object, so the connection ends with it and the lambda is
        // not called for an editor that has been deleted.
        QObject::connect(Edit, &QLineEdit::textChanged, Edit, [this] { NotifyOnChange(); });
        Edit->setText(QStringLiteral("Vorgabe")); // while building: no notification
        ++Created;
    }
    // Counts the call and leaves the removal of the editor to the base class. Without the base
    // call the old editor would stay a child of the host, and the child count after
    // UpdateController would be 2.
    void DestroyControl() override
    {
        ++Destroyed;
        TSmartController::DestroyControl();
    }
    QString GetAsText() override { return Edit->text(); }
    void SetAsText(const QString &value) override { Edit->setText(value); }
    // Stores the two parameters unchanged, so a test can check both the delivery and the order of
    // the pair.
    void ReceivePostMessage(qintptr w, qintptr l) override { Posted.push_back({w, l}); }
    // Adds up the raw delta and returns true to report the turn as handled; the wheel test expects
    // the event to end up accepted.
    bool DoMouseWheel(TShiftState, int delta, const QPoint &) override
    {
        Wheel += delta;
        return true;
    }
    // Answers with a switch the test flips, to play a controller that refuses to be stored.
    bool CanStore() override { return Storable; }

    // Belongs to its Qt parent, the host's control; this class does not delete it.
    QLineEdit *Edit = nullptr;
    int Created = 0;
    // Static, because the count must still be readable after the controller that raised it has
    // been replaced. It carries over between tests, so compare it with an earlier reading and not
    // with a fixed number.
    static inline int Destroyed = 0;
    QList<QPair<qintptr, qintptr>> Posted;
    int Wheel = 0;
    bool Storable = true;
};

// Overrides none of the value accessors, so reading or writing a value through it lands in the
// base class, which throws.
class TOtherController : public TSmartController
{
public:
    using TSmartController::TSmartController;
    static bool CanHandle(const QString &name) { return name == QLatin1String("Other"); }
    void CreateControl() override {}
};

// A menu controller with one line edit inside its host.
class TMenuEditController : public TSmartMenuController
{
public:
    using TSmartMenuController::TSmartMenuController;
    static bool CanHandle(const QString &name) { return name == QLatin1String("MenuEdit"); }
    // The editor hangs on the host's control, while the popup menu comes from the base class. The
    // lifetime test relies on the two being freed at different moments.
    void CreateControl() override { Edit = new QLineEdit(Control()); }
    QLineEdit *Edit = nullptr;
};

// The class list outlives a single test, so a second round of Add calls would enter the same
// classes again. The flag makes repeated calls harmless.
void RegisterOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The text given here is the class name; the lookup by controller type goes through CanHandle,
    // which answers to "Edit".
    SmartControllerClassList().Add(TSmartControllerClass::Of<TEditController>(QStringLiteral("TEditController")));
    SmartControllerClassList().Add(TSmartControllerClass::Of<TOtherController>(QStringLiteral("TOtherController")));
    SmartControllerClassList().Add(
        TSmartControllerClass::Of<TMenuEditController>(QStringLiteral("TMenuEditController")));
}

// Gives null both for a host without a controller and for a controller of another class, so check
// the result before using it.
TEditController *EditOf(TSmartControl &c) { return dynamic_cast<TEditController *>(c.Controller()); }

} // namespace

TEST(TSmartControl, WithoutControllerAnswersTheDefaults)
{
    TSmartControl host;
    // Without a controller the getters return neutral values and do not throw. CanStore and
    // CanEdit say yes, while Store and Restore report that nothing was done.
    EXPECT_EQ(host.GetAsID(), -1);
    EXPECT_FALSE(host.GetAsBool());
    EXPECT_EQ(host.GetAsText(), QString());
    EXPECT_EQ(host.GetAsDateTime(), 0.0);
    EXPECT_EQ(host.GetAsObject(), nullptr);
    EXPECT_FALSE(host.IsEmpty());
    EXPECT_FALSE(host.Store());
    EXPECT_FALSE(host.Restore());
    EXPECT_TRUE(host.CanStore());
    EXPECT_TRUE(host.CanEdit());
    // Writing without a controller must pass silently; the text has nowhere to go.
    host.SetAsText(QStringLiteral("ignored"));
    // The distance is kept in units for 96 dpi. The label test at 144 dpi sees it as 100 * 144 /
    // 96 = 150 pixels.
    EXPECT_EQ(host.LabelDistance(), 100);
    EXPECT_EQ(host.LabelStyle(), lsLeft);
    EXPECT_FALSE(host.ShowLabel());
    EXPECT_EQ(host.Color(), clWindow);
    // Spaces and colons are stripped from both ends, so " : Betreff: " comes back as "Betreff".
    host.SetCaption(QStringLiteral(" : Betreff: "));
    EXPECT_EQ(host.GetCaption(), QStringLiteral("Betreff"));
}

TEST(TSmartControl, ControllerIsChosenByNameAndBuiltLocked)
{
    RegisterOnce();
    QWidget form;
    // Declared after the form, so it is destroyed first and leaves its parent before the form
    // deletes its remaining children. Swapping the two would delete a stack object.
    TSmartControl host(&form);
    int changes = 0, before = 0, after = 0;
    // The sender is the host, not the controller or the editor where the change began.
    host.OnChange = [&](QObject *sender) {
        EXPECT_EQ(sender, &host);
        ++changes;
    };
    host.OnBeforeInit = [&](QObject *) {
        ++before;
        // The controller already exists and is locked exactly once when this handler runs, so a
        // handler may set values without causing a report.
        EXPECT_EQ(host.Controller()->LockCount(), 1);
    };
    host.OnAfterInit = [&](QObject *) { ++after; };
    host.SetControllerType(QStringLiteral("edit"));
    TEditController *first = EditOf(host);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // Building the controls changed the text, but nothing was reported.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(first->LockCount(), 0);
    EXPECT_EQ(host.GetAsText(), QStringLiteral("Vorgabe"));
    host.SetAsText(QStringLiteral("Neu"));
    EXPECT_EQ(changes, 1);
    // The lock silences the report but not the change: the text becomes "still" while the counter
    // stays at 1.
    first->DoLock();
    host.SetAsText(QStringLiteral("still"));
    EXPECT_EQ(changes, 1);
    first->DoUnlock();

    // The same name keeps the controller; UpdateController replaces it.
    host.SetControllerType(QStringLiteral("edit"));
    EXPECT_EQ(host.Controller(), first);
    // Read just before the replacement, since earlier tests may have raised the static counter.
    const int destroyedBefore = TEditController::Destroyed;
    host.UpdateController();
    // The new address is not compared with the old one, because the allocator may hand out the
    // same memory again. The counter is the proof of the exchange, and first must not be used from
    // here on.
    EXPECT_NE(EditOf(host), nullptr);
    EXPECT_EQ(TEditController::Destroyed, destroyedBefore + 1);
    EXPECT_EQ(host.findChildren<QLineEdit *>().size(), 1); // the old editor is gone

    host.SetControllerType(QStringLiteral("Other"));
    EXPECT_NE(dynamic_cast<TOtherController *>(host.Controller()), nullptr);
    EXPECT_TRUE(host.findChildren<QLineEdit *>().isEmpty());
    // A controller that lacks an accessor throws, whereas a host with no controller at all
    // answered false in the first test.
    EXPECT_THROW(host.GetAsBool(), ESmartControllerException);
    try {
        host.SetAsBool(true);
        FAIL();
    } catch (const ESmartControllerException &e) {
        // The message names the property AsBoolean, not the method SetAsBool that was called.
        EXPECT_EQ(e.Message(), QStringLiteral("AsBoolean is not supported"));
    }
    EXPECT_THROW(host.GetAsFloat(), ESmartControllerException);
    EXPECT_THROW(host.GetAsIDList(), ESmartControllerException);
}

TEST(TSmartControl, UnknownOrMissingControllerTypes)
{
    RegisterOnce();
    TSmartControl host;
    try {
        host.SetControllerType(QStringLiteral("Gibt.Es.Nicht"));
        // Reached only if the call did not throw; without it a silent success would pass the test.
        FAIL();
    } catch (const ESmartControllerException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown Controllertype \"Gibt.Es.Nicht\""));
    }
    // A failed lookup leaves the host without a controller and not with a half-built one.
    EXPECT_EQ(host.Controller(), nullptr);

    // A form whose control names no type fails to load.
    TSmartControl loaded;
    loaded.BeginLoading();
    EXPECT_THROW(loaded.Loaded(), ESmartControllerNoTypeException);

    // While loading, the type only takes effect in Loaded.
    TSmartControl later;
    later.BeginLoading();
    later.SetControllerType(QStringLiteral("Edit"));
    EXPECT_EQ(later.Controller(), nullptr);
    later.Loaded();
    EXPECT_NE(EditOf(later), nullptr);
}

TEST(TSmartControl, PropertyRules)
{
    TSmartControl host;
    TStringList lines;
    // Seven lines go in. The first and the last hold nothing but white space and are dropped,
    // which leaves the five counted below.
    lines.SetText(QStringLiteral("\t \r\nShowRoot=TRUE\r\nLines=yes\r\nEmpty=\r\nCount=12\r\nBad=zwölf\r\n \n"));
    host.SetProperties(lines);
    EXPECT_EQ(host.Properties().Count(), 5);
    EXPECT_TRUE(host.PropertyAsBoolean(QStringLiteral("ShowRoot"), false));
    // A value that is present decides, even against the default: "yes" is not accepted as true,
    // whereas "TRUE" and, further down, "1" are. The default applies to missing names.
    EXPECT_FALSE(host.PropertyAsBoolean(QStringLiteral("Lines"), true));
    EXPECT_TRUE(host.PropertyAsBoolean(QStringLiteral("Missing"), true));
    EXPECT_FALSE(host.PropertyAsBoolean(QStringLiteral("Missing"), false));
    EXPECT_EQ(host.PropertyAsString(QStringLiteral("Empty"), QStringLiteral("default")), QString());
    EXPECT_EQ(host.PropertyAsString(QStringLiteral("Missing"), QStringLiteral("default")), QStringLiteral("default"));
    // A line with nothing after the equals sign counts as not set here, although PropertyAsString
    // above still prefers its empty value to the default.
    EXPECT_FALSE(host.HasProperty(QStringLiteral("Empty")));
    EXPECT_TRUE(host.HasProperty(QStringLiteral("count")));
    EXPECT_EQ(host.PropertyAsInteger(QStringLiteral("Count"), 3), 12);
    // Text that is not a number falls back to the default, just like a missing name.
    EXPECT_EQ(host.PropertyAsInteger(QStringLiteral("Bad"), 3), 3);
    EXPECT_EQ(host.PropertyAsInteger(QStringLiteral("Missing"), 3), 3);
    // Setting an empty value removes the line, so the count drops from 5 to 4.
    host.SetPropertyByName(QStringLiteral("Count"), QString());
    EXPECT_EQ(host.GetPropertyByName(QStringLiteral("Count")), QString());
    EXPECT_EQ(host.Properties().Count(), 4);
    host.SetPropertyByName(QStringLiteral("New"), QStringLiteral("1"));
    EXPECT_TRUE(host.PropertyAsBoolean(QStringLiteral("New"), false));
    // The list also travels as a Qt property (form translation skips it by that name).
    EXPECT_TRUE(host.property("Properties").toString().contains(QStringLiteral("New=1")));
}

TEST(TSmartControl, LeftLabelAtHigherResolution)
{
    RegisterOnce();
    QWidget form;
    form.resize(600, 200);
    // 144 dpi is one and a half times 96, which makes the default label distance of 100 come out
    // as 150.
    SetFormPixelsPerInch(&form, 144);
    auto *host = new TSmartControl(&form);
    host->resize(10, 24);
    host->SetAlign(alTop);
    host->SetShowLabel(true);
    host->SetCaption(QStringLiteral("Ein ziemlich langer Feldname, der nicht passt"));
    form.show();
    // Runs the layout at once, so the geometry can be checked without waiting for the event loop.
    TAlignLayout::Of(&form)->activate();
    // The editor starts 150 pixels in; the label sits in that column.
    EXPECT_EQ(host->geometry().left(), 150);
    // The form is 600 wide and the label column takes 150 of it, which leaves 450.
    EXPECT_EQ(host->width(), 450);
    TSmartControlLabel *label = host->ControlLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    // Measured in the form's coordinates: the label is a sibling to the left of the host, not a
    // child inside it.
    EXPECT_EQ(label->x(), 0);
    EXPECT_EQ(label->width(), 150);
    // A new indent is taken from the aligned rectangle, not added to the last result.
    host->SetIntend(10);
    // An indent of 20 scales to 30, giving 150 + 30 = 180. If the previous 10 were still included,
    // the left edge would be at 195.
    host->SetIntend(20);
    EXPECT_EQ(host->geometry().left(), 180);
    host->SetIntend(0);
    EXPECT_EQ(host->geometry().left(), 150);
    // Placing it again must not scale the width a second time.
    for (int i = 0; i < 3; ++i)
        host->UpdateComponent();
    // A second scaling would show up as 225 here.
    EXPECT_EQ(label->width(), 150);

    host->SetCaption(QStringLiteral("Kurz"));
    const int shortWidth = label->width();
    // A caption that fits shrinks the label to its text, so its width depends on the font and is
    // checked only against its limits.
    EXPECT_LT(shortWidth, 150);
    EXPECT_GT(shortWidth, 0);
    for (int i = 0; i < 3; ++i)
        host->UpdateComponent();
    EXPECT_EQ(label->width(), shortWidth); // a narrow label does not grow with each placing
    // A status icon brings the label back to the full column width, even with the short caption.
    host->SetStatusIcon(ssiWarning);
    EXPECT_EQ(label->width(), 150);
    EXPECT_EQ(label->StatusIcon(), ssiWarning);

    host->hide();
    // As a sibling the label is not hidden by Qt along with the host, so the host has to pass its
    // visibility on.
    EXPECT_FALSE(label->isVisible());
    host->show();
    EXPECT_TRUE(label->isVisible());
    host->SetShowLabel(false);
    EXPECT_FALSE(label->isVisible());
}

TEST(TSmartControl, TopLabelPushesTheHostDown)
{
    QWidget form;
    form.resize(400, 200);
    auto *host = new TSmartControl(&form);
    host->SetLabelStyle(lsTop);
    host->SetShowLabel(true);
    host->SetCaption(QStringLiteral("Oben"));
    const int h = host->ControlLabelHeight();
    // The host is placed at top 5, so it is pushed down only if the label is taller than that. The
    // sums below need this.
    ASSERT_GT(h, 5);
    host->SetBounds(20, 5, 200, 50);
    // With a label height of 17, say, the host moves from 5 to 17 and shrinks from 50 to 38, so
    // its bottom edge stays at 55.
    EXPECT_EQ(host->geometry(), QRect(20, h, 200, 50 - (h - 5)));
    EXPECT_EQ(host->ControlLabel()->geometry(), QRect(20, 0, 200, h));

    // Without a label the indent is taken off the left, unscaled.
    TSmartControl plain(&form);
    plain.SetIntend(7);
    plain.SetBounds(10, 10, 100, 20);
    // Left goes from 10 to 17 and width from 100 to 93, so the right edge stays at 110.
    EXPECT_EQ(plain.geometry(), QRect(17, 10, 93, 20));
}

TEST(TSmartControl, PostedMessageWheelAndEnablingReachTheController)
{
    RegisterOnce();
    QWidget form;
    TSmartControl host(&form);
    host.SetControllerType(QStringLiteral("Edit"));
    TEditController *c = EditOf(host);
    ASSERT_NE(c, nullptr);

    EXPECT_TRUE(PostMessage(&host, WM_USER + 78, 7, -3));
    EXPECT_TRUE(c->Posted.isEmpty()); // posted, not sent
    // Delivers the messages waiting for this host without starting an event loop.
    QCoreApplication::sendPostedEvents(&host);
    ASSERT_EQ(c->Posted.size(), 1);
    EXPECT_EQ(c->Posted[0], (QPair<qintptr, qintptr>(7, -3)));
    PostMessage(&host, WM_USER + 79, 1, 1); // another message is not the controller's
    QCoreApplication::sendPostedEvents(&host);
    EXPECT_EQ(c->Posted.size(), 1);

    // 120 is one notch of a usual wheel, given as angle delta; the pixel delta is left empty. The
    // controller must receive the number unchanged.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&host, &wheel);
    EXPECT_EQ(c->Wheel, 120);
    EXPECT_TRUE(wheel.isAccepted());

    host.setEnabled(false);
    // The label is a separate widget, so the host's enabled state has to be passed on to it.
    EXPECT_FALSE(host.ControlLabel()->isEnabled());
    host.setEnabled(true);
    EXPECT_TRUE(host.ControlLabel()->isEnabled());
}

TEST(TSmartControl, CanStoreSearchesTheChildren)
{
    RegisterOnce();
    QWidget form;
    QWidget panel(&form);
    // Has no controller and so counts as storable; the outcome depends on the second control
    // alone.
    TSmartControl first(&panel);
    TSmartControl second(&panel);
    second.SetControllerType(QStringLiteral("Edit"));
    // The search must go down through the panel, because the controls are not direct children of
    // the form.
    EXPECT_TRUE(SmartFramework::CanStoreSmartControls(&form));
    EditOf(second)->Storable = false;
    EXPECT_FALSE(SmartFramework::CanStoreSmartControls(&form));
    // The widget passed in is checked too, not just what lies below it; a refusing sibling, as in
    // the next line, does not matter.
    EXPECT_FALSE(SmartFramework::CanStoreSmartControls(&second));
    EXPECT_TRUE(SmartFramework::CanStoreSmartControls(&first));
}

TEST(TSmartControllerClassList, StatusPicturesKeepTheirSlots)
{
    const TSmartControllerClassList &list = SmartControllerClassList();
    // One picture for each icon of the loop below; ssiNone has no picture and yields a null image.
    ASSERT_EQ(list.Images().size(), 8u);
    for (TSmartStatusIcon icon :
         {ssiInformation, ssiWarning, ssiError, ssiRed, ssiYellow, ssiGreen, ssiMandatory, ssiMandatoryRed}) {
        const QImage image = list.GetImages(icon);
        ASSERT_FALSE(image.isNull()) << icon;
        EXPECT_EQ(image.size(), QSize(16, 16));
    }
    EXPECT_TRUE(list.GetImages(ssiNone).isNull());
    // Red and green are different pictures in their own slots.
    EXPECT_NE(list.GetImages(ssiRed).pixel(8, 12), list.GetImages(ssiGreen).pixel(8, 12));
    EXPECT_GT(qRed(list.GetImages(ssiRed).pixel(8, 12)), qGreen(list.GetImages(ssiRed).pixel(8, 12)));
    EXPECT_GT(qGreen(list.GetImages(ssiGreen).pixel(8, 12)), qRed(list.GetImages(ssiGreen).pixel(8, 12)));

    try {
        // An empty name raises its own exception class, which keeps "no type given" apart from
        // "type unknown".
        list.FindClassName(QString());
        FAIL();
    } catch (const ESmartControllerNoTypeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No Controllertype in Component"));
    }
}

TEST(TSmartMenuController, MenuItemsWithSeparatorsAndTheirHandlers)
{
    // Built directly on a host and not registered, as the menu helpers need no lookup by name.
    struct TMenuController : TSmartMenuController
    {
        using TSmartMenuController::TSmartMenuController;
        void CreateControl() override {}
    };
    TSmartControl host;
    TMenuController controller(&host);
    int clicked = 0;
    QMenu menu;
    // The two numbers come back as the action's data (42) and its ImageIndex property (3). The two
    // flags ask for a separator before and after the item, hence three actions.
    QAction *item = controller.AddMenuItem(
        &menu, QStringLiteral("Öffnen"), [&] { ++clicked; }, 42, 3, true, true);
    EXPECT_EQ(menu.actions().size(), 3);
    EXPECT_TRUE(menu.actions()[0]->isSeparator());
    EXPECT_EQ(menu.actions()[1], item);
    EXPECT_TRUE(menu.actions()[2]->isSeparator());
    EXPECT_EQ(item->data().toInt(), 42);
    EXPECT_EQ(item->property("ImageIndex").toInt(), 3);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_EQ(clicked, 1);
    // Lives on the stack and is not owned by the menu. Being declared after the menu, it is
    // destroyed first and takes itself out of it.
    QAction action(QStringLiteral("Aktion"));
    controller.AddMenuAction(&menu, &action, false, false);
    EXPECT_EQ(menu.actions().last(), &action);
    EXPECT_NE(controller.PopupMenu(), nullptr);
}

// The popup menu hangs on the host but is none of its child controls: freeing
// the controls leaves it to the controller, which frees it once, whether the
// controller type changes or the host closes.
TEST(TSmartMenuController, TheMenuIsFreedOnceWithItsController)
{
    RegisterOnce();
    auto host = std::make_unique<TSmartControl>();
    host->SetControllerType(QStringLiteral("MenuEdit"));
    auto *controller = dynamic_cast<TMenuEditController *>(host->Controller());
    ASSERT_NE(controller, nullptr);
    // A QPointer turns null when its widget is deleted, so the checks below can look at the menu
    // and the editor without touching freed memory.
    QPointer<QWidget> menu = controller->PopupMenu();
    QPointer<QWidget> edit = controller->Edit;
    ASSERT_EQ(menu->parentWidget(), host.get());

    // Called by hand while the controller stays in place. The editor must be gone at once, since
    // no event loop runs here to carry out a deferred delete.
    controller->DestroyControl();
    EXPECT_TRUE(edit.isNull());
    EXPECT_FALSE(menu.isNull());

    // Changing the type frees the old controller, whose controls were already removed above, so
    // that step must cope with finding nothing left.
    host->SetControllerType(QStringLiteral("Other"));
    EXPECT_TRUE(menu.isNull());

    host->SetControllerType(QStringLiteral("MenuEdit"));
    menu = dynamic_cast<TMenuEditController *>(host->Controller())->PopupMenu();
    // The second way to the end: the host goes while its controller is still in place. Host and
    // controller both have a hold on the menu, so the order in which they let go matters.
    host.reset();
    EXPECT_TRUE(menu.isNull());
}
