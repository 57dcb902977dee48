/*
 * Writes a window's placement to a store of integers and applies it again on loading. Loading and
 * saving both end in the overload that takes an ISavedFormStore, which picks the store, renews the
 * key prefix and runs the steps chosen by the flags in FSavedArgs. The prefix depends on the
 * window's name and the current monitors, so a value is found again only while both give the same
 * text. Size has to be loaded before position, because centring and fitting work with the window's
 * current size.
 */
#include "TSavedFormUnit.h"

#include "SmartFramework.h"

#include "SmartUtils.h"
#include "os/Registry.h"
#include "rtl/SysUtils.h"
#include "ui/ControlHelp.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QWidget>

// Because this starts out non-empty, a form's own FSection takes effect only after this string has
// been emptied.
QString SavedFormMasterSection = QStringLiteral("FormData");

ISavedFormStore::~ISavedFormStore() = default;

namespace {

// The component's own ini file: a plain INI file beside the program.
class TOwnIniStore final : public ISavedFormStore
{
public:
    explicit TOwnIniStore(const QString &fileName) : FSettings(fileName, QSettings::IniFormat) {}
    // IniLoad and IniSave hold this store only for one run, so saved values reach the disk when
    // that run ends.
    ~TOwnIniStore() override { FSettings.sync(); }

    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const override
    {
        bool ok = false;
        // The slash makes the section a group of the ini file. A missing entry and one that is not
        // a number both leave ok false, so the caller's default is used.
        const int value = FSettings.value(section + QLatin1Char('/') + ident).toInt(&ok);
        return ok ? value : defaultValue;
    }
    void WriteInteger(const QString &section, const QString &ident, int value) override
    {
        FSettings.setValue(section + QLatin1Char('/') + ident, value);
    }
    bool ValueExists(const QString &section, const QString &ident) const override
    {
        return FSettings.contains(section + QLatin1Char('/') + ident);
    }

private:
    QSettings FSettings;
};

std::function<TSavedFormMonitors()> &MonitorSource()
{
    // One replaceable source for the whole process. While it is empty, Monitors() asks the system
    // instead.
    static std::function<TSavedFormMonitors()> source;
    return source;
}

TSavedFormMonitors ScreensOfTheSystem()
{
    TSavedFormMonitors result;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        result.Monitors.append({screen->geometry(), screen->availableGeometry(), qRound(screen->logicalDotsPerInch())});
    // indexOf gives -1 when no primary screen is found; qMax turns that into 0, so Primary is
    // never negative.
    result.Primary = qMax(0, int(screens.indexOf(QGuiApplication::primaryScreen())));
    return result;
}

// Moves and, when needed, shrinks the rectangle so that it lies inside the area.
QRect FitInto(const QRect &r, const QRect &area)
{
    // Shrinking first keeps the upper bounds below from falling under the lower ones. In an area
    // of 1920x1040 at (0, 0), a 400x300 rectangle at (1800, 900) keeps its size and moves to
    // (1520, 740).
    const int w = qMin(r.width(), area.width());
    const int h = qMin(r.height(), area.height());
    const int left = qBound(area.left(), r.left(), area.left() + area.width() - w);
    const int top = qBound(area.top(), r.top(), area.top() + area.height() - h);
    return QRect(left, top, w, h);
}

int StateOf(const QWidget *form)
{
    const Qt::WindowStates state = form->windowState();
    // Tested first because a minimised window can carry the maximised flag too; such a window
    // counts as 1, not 2.
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}

} // namespace

int TSavedFormMonitors::MonitorOf(const QRect &r) const
{
    int best = -1;
    qint64 bestArea = 0;
    for (int i = 0; i < Monitors.size(); ++i) {
        const QRect common = Monitors.at(i).Bounds.intersected(r);
        const qint64 area = qint64(common.width()) * common.height();
        // The strict comparison gives a tie to the earlier monitor and leaves -1 when nothing
        // overlaps, since an empty intersection has area 0.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

TSavedForm::TSavedForm(QWidget *owner) : QObject(owner), FForm(owner)
{
    if (!owner || !owner->isWindow())
        throw Exception(QStringLiteral("TSavedForm: owner is not a TForm"));
    FSavedName = owner->objectName();
    RefreshPrefix();
}

TSavedForm::~TSavedForm() = default;

// The name enters the prefix only while FAutoSaveName is off; otherwise the form's object name is
// used.
void TSavedForm::SetSavedName(const QString &value)
{
    FSavedName = value;
    RefreshPrefix();
}

void TSavedForm::SetAutoSaveName(bool value)
{
    FAutoSaveName = value;
    RefreshPrefix();
}

TSavedFormMonitors TSavedForm::Monitors() { return MonitorSource() ? MonitorSource()() : ScreensOfTheSystem(); }

void TSavedForm::SetMonitorSource(std::function<TSavedFormMonitors()> source) { MonitorSource() = std::move(source); }

QString TSavedForm::MonitorText(const TSavedFormMonitors &monitors)
{
    QString text = QString::number(monitors.Monitors.size()) + QLatin1Char('x') + QString::number(monitors.Primary);
    // Only size and resolution enter the text, not position or work area. Moving a taskbar
    // therefore keeps the saved placement, while changing the resolution starts a new one.
    for (const TSavedFormMonitor &m : monitors.Monitors) {
        text += QStringLiteral("x%1x%2x%3").arg(m.Bounds.width()).arg(m.Bounds.height()).arg(m.PixelsPerInch);
    }
    return text;
}

QString TSavedForm::GetHash(const QString &key)
{
    quint32 h = 0;
    for (QChar c : key)
        h = ((h << 2) | (h >> 30)) ^ c.unicode();
    return QString::number(h);
}

void TSavedForm::RefreshPrefix()
{
    FPrefix = QStringLiteral("D11_") + GetHash(GetRealSavedName() + QLatin1Char('|') + MonitorText(Monitors()));
}

QString TSavedForm::GetRealSavedName() const
{
    if (FAutoSaveName)
        return FForm ? FForm->objectName() : QString();
    return FSavedName;
}

QString TSavedForm::GetRealSection() const
{
    return SavedFormMasterSection.isEmpty() ? FSection : SavedFormMasterSection;
}

// The caller must keep own alive for as long as it uses the returned pointer, which may point into
// it.
ISavedFormStore *TSavedForm::StoreOrOwnIniFile(ISavedFormStore *store, std::unique_ptr<ISavedFormStore> &own) const
{
    if (store)
        return store;
    const QString fileName = SmartUtils::GetFileName(SmartUtils::AppFilePath(), FIniFile);
    // Only the folder must exist; a missing file simply yields the defaults on loading.
    if (!QFileInfo(fileName).absoluteDir().exists())
        throw Exception(QStringLiteral("TSavedForm: folder for ini file does not exist"));
    own = std::make_unique<TOwnIniStore>(fileName);
    return own.get();
}

void TSavedForm::WithRegistryIni(TRegistryIniFile *ini, void (TSavedForm::*run)(ISavedFormStore *))
{
    if (!ini) {
        (this->*run)(nullptr);
        return;
    }
    // The adapter lives on the stack and refers to ini, so run must not keep the pointer after it
    // returns.
    TSavedFormIniStore<TRegistryIniFile> store(*ini);
    (this->*run)(&store);
}

// The cast picks the overload; a bare nullptr would fit both pointer versions.
void TSavedForm::IniLoad() { IniLoad(static_cast<ISavedFormStore *>(nullptr)); }

void TSavedForm::IniLoad(TRegistryIniFile *ini) { WithRegistryIni(ini, &TSavedForm::IniLoad); }

void TSavedForm::IniLoad(ISavedFormStore *store)
{
    // Runs before the store is chosen and the prefix is built, so a handler can still change the
    // ini file, section, name or saved parts for this load.
    if (OnBeforeLoad)
        OnBeforeLoad(this);
    std::unique_ptr<ISavedFormStore> own;
    store = StoreOrOwnIniFile(store, own);
    // Monitors or the object name may have changed since the last call, so the prefix is built
    // anew before any key is read.
    RefreshPrefix();
    if (FSavedArgs & saSize)
        IniLoadSize(store);
    if (FSavedArgs & saPosition)
        IniLoadPos(store);
    if (FSavedArgs & saState)
        IniLoadState(store);
    if (FSavedArgs & saPage)
        IniLoadPage(store);
    // Closes the own ini file before the handler runs, so the handler does not meet it still open.
    own.reset();
    if (OnAfterLoad)
        OnAfterLoad(this);
}

void TSavedForm::IniSave() { IniSave(static_cast<ISavedFormStore *>(nullptr)); }

void TSavedForm::IniSave(TRegistryIniFile *ini) { WithRegistryIni(ini, &TSavedForm::IniSave); }

void TSavedForm::IniSave(ISavedFormStore *store)
{
    std::unique_ptr<ISavedFormStore> own;
    store = StoreOrOwnIniFile(store, own);
    RefreshPrefix();
    if (FSavedArgs & saPosition)
        IniSavePos(store);
    if (FSavedArgs & saSize)
        IniSaveSize(store);
    if (FSavedArgs & saState)
        IniSaveState(store);
    if (FSavedArgs & saPage)
        IniSavePage(store);
}

void TSavedForm::IniLoadSize(ISavedFormStore *store)
{
    if (!FForm)
        return;
    const QString section = GetRealSection();
    const int w = store->ReadInteger(section, Key('W'), FForm->width());
    const int h = store->ReadInteger(section, Key('H'), FForm->height());
    FForm->resize(w, h);
    // Read back from the form rather than taken from w and h, because the widget's size limits may
    // have changed the request.
    FOldSize = QPoint(FForm->width(), FForm->height());
}

void TSavedForm::IniLoadPos(ISavedFormStore *store)
{
    if (!FForm)
        return;
    const QString section = GetRealSection();
    const TSavedFormMonitors monitors = Monitors();
    // Only the presence of M matters here: it tells that a position was saved under this prefix.
    // Its value is not used for placing.
    const bool firstPlacement = !store->ValueExists(section, Key('M'));
    QRect r = FForm->geometry();
    int x = r.left();
    int y = r.top();
    if (firstPlacement && FCenterForm && !monitors.Monitors.isEmpty()) {
        // The parent window's monitor when there is one, else the main
        // form's, so that a window without owner opens where the user works,
        // else the primary one.
        int reference = -1;
        if (QWidget *parent = FForm->parentWidget(); parent && parent->window())
            reference = monitors.MonitorOf(parent->window()->geometry());
        else if (QWidget *main = ControlHelp::MainForm(); main && main != FForm)
            reference = monitors.MonitorOf(main->geometry());
        if (reference < 0)
            reference = monitors.Primary;
        const QRect m = monitors.Monitors.value(reference).Bounds;
        // An 800x600 window on a 1920x1080 monitor at (0, 0) lands at (560, 240). A window larger
        // than the monitor starts at its left or top edge instead.
        x = r.width() > m.width() ? m.left() : m.left() + (m.width() - r.width()) / 2;
        y = r.height() > m.height() ? m.top() : m.top() + (m.height() - r.height()) / 2;
    }
    // Stored coordinates win over the centred ones, which serve only as defaults.
    x = store->ReadInteger(section, Key('L'), x);
    y = store->ReadInteger(section, Key('T'), y);
    r.moveTo(x, y);
    if (!monitors.Monitors.isEmpty()) {
        int on = monitors.MonitorOf(r);
        if (firstPlacement && on >= 0)
            r = FitInto(r, monitors.Monitors.at(on).Bounds);
        // A placement that reaches beyond the usable area of its monitor (or
        // lies on none at all, as when the store was edited or screens moved)
        // is brought back onto the work area, so the window can be reached.
        if (on < 0)
            on = monitors.Primary;
        const QRect work = monitors.Monitors.value(on).WorkArea;
        if (!work.contains(r))
            r = FitInto(r, work);
    }
    FForm->setGeometry(r);
    // Loading the position also shows the window; IniLoad applies the state after this.
    FForm->show();
}

void TSavedForm::IniLoadState(ISavedFormStore *store)
{
    if (!FForm)
        return;
    int state = store->ReadInteger(GetRealSection(), Key('S'), StateOf(FForm));
    if (state == 1)
        state = 0; // a window never comes back minimised
    // Clears just these three flags and keeps others, such as the active one. Full screen was
    // saved as 2, so it returns as maximised.
    Qt::WindowStates states =
        FForm->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == 2)
        states |= Qt::WindowMaximized;
    FForm->setWindowState(states);
}

void TSavedForm::IniLoadPage(ISavedFormStore *store)
{
    if (!FPageControl)
        return;
    const int page = store->ReadInteger(GetRealSection(), Key('P'), FPageControl->currentIndex());
    // The stored page may have been removed or hidden since it was saved; the first page is then
    // taken. With no pages at all nothing is changed.
    if (page >= 0 && page < FPageControl->count() && FPageControl->isTabVisible(page))
        FPageControl->setCurrentIndex(page);
    else if (FPageControl->count() > 0)
        FPageControl->setCurrentIndex(0);
}

void TSavedForm::IniSavePos(ISavedFormStore *store)
{
    if (!FForm)
        return;
    // The geometry the window has when neither maximised nor minimised, so that restoring it later
    // gives a sensible size. When it is invalid, the earlier entries stay untouched.
    const QRect normal = FForm->normalGeometry();
    if (!normal.isValid())
        return;
    const QString section = GetRealSection();
    // A window outside all monitors gives -1, stored as 0, so the marker that IniLoadPos looks for
    // is written anyway.
    store->WriteInteger(section, Key('M'), qMax(0, Monitors().MonitorOf(FForm->geometry())));
    store->WriteInteger(section, Key('L'), normal.left());
    store->WriteInteger(section, Key('T'), normal.top());
}

void TSavedForm::IniSaveSize(ISavedFormStore *store)
{
    if (!FForm)
        return;
    const QRect normal = FForm->normalGeometry();
    if (!normal.isValid())
        return;
    const QString section = GetRealSection();
    store->WriteInteger(section, Key('W'), normal.width());
    store->WriteInteger(section, Key('H'), normal.height());
}

void TSavedForm::IniSaveState(ISavedFormStore *store)
{
    if (FForm)
        store->WriteInteger(GetRealSection(), Key('S'), StateOf(FForm));
}

void TSavedForm::IniSavePage(ISavedFormStore *store)
{
    // An empty page control stores -1, which IniLoadPage rejects as out of range.
    if (FPageControl)
        store->WriteInteger(GetRealSection(), Key('P'), FPageControl->currentIndex());
}

void TSavedForm::LoadWithRequest()
{
    // Without a handler the load goes ahead; a handler stops it by setting execute to false.
    bool execute = true;
    if (OnLoadRequest)
        OnLoadRequest(this, execute);
    if (execute)
        IniLoad();
}

void TSavedForm::SaveWithRequest()
{
    bool execute = true;
    if (OnSaveRequest)
        OnSaveRequest(this, execute);
    if (execute)
        IniSave();
}

QTabWidget *TSavedForm::PageControl() const { return FPageControl; }

// The control is not owned. FPageControl is a QPointer, so it turns null when the control is
// destroyed and the page steps are skipped.
void TSavedForm::SetPageControl(QTabWidget *value) { FPageControl = value; }

void TSavedForm::RescaleSubComponents(QObject *component)
{
    if (!component)
        return;
    // The search covers all levels below the component but not the component itself.
    for (TSmartControl *control : component->findChildren<TSmartControl *>()) {
        if (TSmartController *controller = control->Controller())
            controller->UpdateScaling();
    }
}
