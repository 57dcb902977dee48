#pragma once

#include "PendralGlobal.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTabWidget>

#include <functional>
#include <memory>

class QWidget;
class TRegistryIniFile;
class TSavedForm;

enum TSFSavedArg { saState = 1, saPosition = 2, saSize = 4, saPage = 8 };
using TSFSavedArgs = int; // a set of TSFSavedArg flags

using TSFRequestProc = std::function<void(TSavedForm *Sender, bool &execute)>;
using TSFScaleProc = std::function<void(int M, int D)>;
using TSFNotifyEvent = std::function<void(QObject *Sender)>;

// Where placements are kept: integers under a section and a key.
class PENDRAL_EXPORT ISavedFormStore
{
public:
    virtual ~ISavedFormStore();
    virtual int ReadInteger(const QString &section, const QString &ident, int defaultValue) const = 0;
    virtual void WriteInteger(const QString &section, const QString &ident, int value) = 0;
    virtual bool ValueExists(const QString &section, const QString &ident) const = 0;
};

// Any ini-style class with the usual three calls serves as a store.
template<class TIni>
class TSavedFormIniStore final : public ISavedFormStore
{
public:
    explicit TSavedFormIniStore(TIni &ini) : FIni(ini) {}
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const override
    {
        return FIni.ReadInteger(section, ident, defaultValue);
    }
    void WriteInteger(const QString &section, const QString &ident, int value) override
    {
        FIni.WriteInteger(section, ident, value);
    }
    bool ValueExists(const QString &section, const QString &ident) const override
    {
        return FIni.ValueExists(section, ident);
    }

private:
    TIni &FIni;
};

// One monitor as the placement sees it.
struct PENDRAL_EXPORT TSavedFormMonitor
{
    QRect Bounds; // the whole monitor, in screen pixels
    QRect WorkArea; // the part windows may use
    int PixelsPerInch = 96;
};

struct PENDRAL_EXPORT TSavedFormMonitors
{
    QList<TSavedFormMonitor> Monitors; // in the platform's order
    int Primary = 0;

    // The number of the monitor that holds most of the rectangle, else -1.
    int MonitorOf(const QRect &r) const;
};

// Remembers where the user left a window: position, size, window state and
// the active page of one page control, as integers in an ini-style store.
// The keys carry a hash of the window's name and of the monitor arrangement,
// so each arrangement keeps its own placement.
class PENDRAL_EXPORT TSavedForm : public QObject
{
    Q_OBJECT

public:
    // The owner must be a window; the component lives as its child.
    explicit TSavedForm(QWidget *owner);
    ~TSavedForm() override;

    TSFSavedArgs SavedArgs() const { return FSavedArgs; }
    void SetSavedArgs(TSFSavedArgs value) { FSavedArgs = value; }
    QString IniFile() const { return FIniFile; }
    void SetIniFile(const QString &value) { FIniFile = value; }
    QString Section() const { return FSection; }
    void SetSection(const QString &value) { FSection = value; }
    QString SavedName() const { return FSavedName; }
    void SetSavedName(const QString &value);
    bool AutoSaveName() const { return FAutoSaveName; }
    void SetAutoSaveName(bool value);
    bool AutoLoad() const { return FAutoLoad; }
    void SetAutoLoad(bool value) { FAutoLoad = value; }
    bool CenterForm() const { return FCenterForm; }
    void SetCenterForm(bool value) { FCenterForm = value; }
    QTabWidget *PageControl() const;
    void SetPageControl(QTabWidget *value);
    bool DebugDPI() const { return FDebugDPI; }
    void SetDebugDPI(bool value) { FDebugDPI = value; }
    int DebugDPIValue() const { return FDebugDPIValue; }
    void SetDebugDPIValue(int value) { FDebugDPIValue = value; }
    QWidget *Form() const { return FForm; }
    QString Prefix() const { return FPrefix; }
    QPoint OldSize() const { return FOldSize; }

    TSFRequestProc OnSaveRequest;
    TSFRequestProc OnLoadRequest;
    TSFScaleProc OnScale;
    TSFNotifyEvent OnBeforeLoad;
    TSFNotifyEvent OnAfterLoad;

    // Without a store the component's own ini file beside the program is used.
    void IniLoad();
    void IniLoad(ISavedFormStore *store);
    void IniLoad(TRegistryIniFile *ini);
    void IniSave();
    void IniSave(ISavedFormStore *store);
    void IniSave(TRegistryIniFile *ini);

    void IniLoadPos(ISavedFormStore *store);
    void IniLoadSize(ISavedFormStore *store);
    void IniLoadState(ISavedFormStore *store);
    void IniLoadPage(ISavedFormStore *store);
    void IniSavePos(ISavedFormStore *store);
    void IniSaveSize(ISavedFormStore *store);
    void IniSaveState(ISavedFormStore *store);
    void IniSavePage(ISavedFormStore *store);

    void LoadWithRequest();
    void SaveWithRequest();

    void RefreshPrefix();
    QString GetRealSavedName() const;
    QString GetRealSection() const;
    static QString GetHash(const QString &key);
    // The monitor arrangement as it enters the key prefix, e.g. "1x0x1920x1080x96".
    static QString MonitorText(const TSavedFormMonitors &monitors);

    // Scaling is left to the toolkit; kept for the windows that call it.
    void ScaleForm() {}
    // Lets every smart control below the component re-apply its scaling,
    // after a window moved to a screen of another resolution.
    static void RescaleSubComponents(QObject *component);

    // The monitors the placement works with; tests replace them.
    static TSavedFormMonitors Monitors();
    static void SetMonitorSource(std::function<TSavedFormMonitors()> source);

private:
    // Loads or saves through the registry ini file, or the form's own ini
    // file when ini is null.
    void WithRegistryIni(TRegistryIniFile *ini, void (TSavedForm::*run)(ISavedFormStore *));
    // store itself, or the form's own ini file (held open by own) when it is null.
    ISavedFormStore *StoreOrOwnIniFile(ISavedFormStore *store, std::unique_ptr<ISavedFormStore> &own) const;
    QString Key(const QChar &letter) const { return FPrefix + letter; }

    TSFSavedArgs FSavedArgs = saState | saPosition | saSize;
    QPointer<QWidget> FForm;
    QString FIniFile = QStringLiteral("Settings.ini");
    QString FSection = QStringLiteral("Dialog_Positions");
    QString FSavedName;
    QString FPrefix;
    bool FAutoLoad = true;
    bool FCenterForm = false;
    QPointer<QTabWidget> FPageControl;
    QPoint FOldSize;
    bool FAutoSaveName = true;
    bool FDebugDPI = false;
    int FDebugDPIValue = 96;
};

// When not empty, every saved placement goes to this section ("FormData").
extern PENDRAL_EXPORT QString SavedFormMasterSection;
