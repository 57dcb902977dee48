#pragma once

#include "PendralGlobal.h"

#include "Smart.Validators.h"
#include "SmartClasses.h"
#include "SmartTypes.h"
#include "os/WindowMessages.h"
#include "rtl/Classes.h"
#include "rtl/Graphics.h"
#include "rtl/SysUtils.h"
#include "ui/AlignLayout.h"
#include "ui/PopupMenu.h"
#include "ui/ShiftState.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class TPopupMenu;
class TSmartControl;
class TSmartController;

KV_DECLARE_EXCEPTION(PENDRAL_EXPORT, ESmartControllerException, Exception)
KV_DECLARE_EXCEPTION(PENDRAL_EXPORT, ESmartControllerNoTypeException, ESmartControllerException)

// The message a controller receives through its host, posted as an event.
constexpr int WM_SMARTCONTROLLER = WM_USER + 78;

enum TLabelStyle { lsLeft, lsTop };

using TNotifyEvent = std::function<void(QObject *Sender)>;
using TCanEditEvent = std::function<bool(QObject *Sender)>;

// Unused by the system; kept so that image-list owners can say what they offer.
class IImagelistProvider
{
public:
    virtual ~IImagelistProvider() = default;
    virtual QObject *GetImagelist() = 0;
};

class IImagelistProviderEx : public IImagelistProvider
{
public:
    virtual QObject *GetImagelistEx(int size) = 0;
};

// The caption label of a smart control: a sibling beside or above its host,
// showing the caption and, when set, a 16 x 16 status picture at its right.
class PENDRAL_EXPORT TSmartControlLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TSmartControlLabel(TSmartControl *owner);
    ~TSmartControlLabel() override;

    TSmartStatusIcon StatusIcon() const { return FStatusIcon; }
    void SetStatusIcon(TSmartStatusIcon value);
    // Each keeps the other dimension; a new width also moves the label 30
    // pixels to the left until its host places it again.
    void SetHeight(int value);
    void SetWidth(int value);

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TSmartStatusIcon FStatusIcon = ssiNone;
};

// A form field's frame: caption label, status icon, layout settings and a
// list of name=value properties. What the field edits comes from a
// controller chosen by ControllerType from the registry; the host forwards
// value access, focus, wheel, validation and storing to it.
class PENDRAL_EXPORT TSmartControl : public QWidget,
                                     public IAlignedControl,
                                     public ISmartCaption,
                                     public ISmartValidatable,
                                     public ISmartAttribute
{
    Q_OBJECT
    Q_PROPERTY(QString ControllerType READ ControllerType WRITE SetControllerType)
    Q_PROPERTY(QString Properties READ PropertiesText WRITE SetPropertiesText)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TSmartControl(QWidget *parent = nullptr);
    ~TSmartControl() override;

    // ---- values, forwarded to the controller -------------------------------
    virtual QString GetObjectCaption();
    QString GetAsText() override;
    void SetAsText(const QString &value) override;
    virtual int GetAsID();
    virtual void SetAsID(int value);
    QByteArray GetAsIDList() override;
    void SetAsIDList(const QByteArray &value) override;
    TDateTime GetAsDateTime() override;
    void SetAsDateTime(TDateTime value) override;
    double GetAsFloat() override;
    void SetAsFloat(double value) override;
    virtual bool GetAsBool();
    virtual void SetAsBool(bool value);
    virtual QObject *GetAsObject();
    virtual void SetAsObject(QObject *value);
    virtual void DoMouseActivate();
    virtual bool Restore();
    virtual bool Restore(QObject *object);
    virtual bool Store();
    virtual bool Store(QObject *object);
    void Validate(ISmartValidationSummary *summary) override;
    bool IsEmpty() override;
    virtual void NotifyOnChange();
    virtual void NotifyOnExit();
    virtual void NotifyOnDblClick();

    int GetAsInt() { return GetAsID(); }
    void SetAsInt(int value) { SetAsID(value); }
    bool CanStore();
    void BeginUpdate();
    void EndUpdate();
    void SetFocus();
    bool CanEdit();

    // ---- properties --------------------------------------------------------
    const TStringList &Properties() const { return FProperties; }
    // The text of the list, blanks, tabs and line breaks trimmed from both
    // ends, replaces the properties when it differs.
    void SetProperties(const TStringList &value);
    QString PropertiesText() const { return FProperties.Text(); }
    void SetPropertiesText(const QString &text);
    QString PropertyAsString(const QString &name, const QString &defaultValue) const;
    int PropertyAsInteger(const QString &name, int defaultValue) const;
    bool PropertyAsBoolean(const QString &name, bool defaultValue) const;
    bool HasProperty(const QString &name) const;
    QString GetPropertyByName(const QString &name) const;
    // An empty value removes the line.
    void SetPropertyByName(const QString &name, const QString &value);

    // ---- controller --------------------------------------------------------
    const QString &ControllerType() const { return FControllerType; }
    // A new name makes a new controller, except while the form is loading.
    void SetControllerType(const QString &value);
    void UpdateController();
    TSmartController *Controller() const { return FController.get(); }
    // The form loading protocol: properties set between BeginLoading and
    // Loaded only take effect in Loaded, which then makes the controller.
    void BeginLoading() { FLoading = true; }
    void Loaded();
    bool IsLoading() const { return FLoading; }

    // ---- frame and label ---------------------------------------------------
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    bool ShowLabel() const { return FShowLabel; }
    void SetShowLabel(bool value);
    int LabelDistance() const { return FLabelDistance; }
    void SetLabelDistance(int value);
    int LabelOffsetY() const { return FLabelOffsetY; }
    void SetLabelOffsetY(int value);
    TLabelStyle LabelStyle() const { return FLabelStyle; }
    void SetLabelStyle(TLabelStyle value);
    TSmartStatusIcon StatusIcon() const;
    void SetStatusIcon(TSmartStatusIcon value);
    bool LabelShowAccelChar() const;
    void SetLabelShowAccelChar(bool value);
    int Intend() const { return FIntend; }
    void SetIntend(int value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    int FixedWidth() const { return FFixedWidth; }
    void SetFixedWidth(int value);
    const QString &AdditionalText() const { return FAdditionalText; }
    void SetAdditionalText(const QString &value);
    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool value) { FFullRepaint = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TSmartControlLabel *ControlLabel() const { return FControlLabel.data(); }
    // The menu a controller's controls show on a right click; not owned.
    TPopupMenu *PopupMenu() const { return FPopupMenu.data(); }
    void SetPopupMenu(TPopupMenu *value) { FPopupMenu = value; }
    int ControlLabelHeight() const;
    void UpdateComponent() { SetLabelPosition(); }

    TAlign Align() const;
    void SetAlign(TAlign value);
    // The class library's bounds with the label and indent rules applied.
    void SetBounds(int left, int top, int width, int height);
    void SetAlignedBounds(const QRect &bounds) override;
    // The resolution the form is scaled to (96 when it is not).
    int GetParentCurrentDpi() const;

    TNotifyEvent OnChange;
    TCanEditEvent OnCanEdit;
    TNotifyEvent OnBeforeInit;
    TNotifyEvent OnAfterInit;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnExit;
    TNotifyEvent OnLabelClick;

    // ISmartCaption, ISmartAttribute
    QString GetCaption() override { return GetObjectCaption(); }
    void SetAsBoolean(bool value) override { SetAsBool(value); }
    bool GetAsBoolean() override { return GetAsBool(); }
    int GetAsInteger() override { return GetAsInt(); }
    void SetAsInteger(int value) override { SetAsInt(value); }

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void customEvent(QEvent *event) override;

    virtual void DoInitController();

private:
    void InitController();
    void SetLabelPosition();
    void ApplyLabelVisibility();
    void ApplyCaption();

    QString FControllerType;
    std::unique_ptr<TSmartController> FController;
    TStringList FProperties;
    bool FFullRepaint = false;
    QPointer<TSmartControlLabel> FControlLabel;
    QPointer<TPopupMenu> FPopupMenu;
    bool FShowLabel = false;
    TBorderStyle FBorderStyle = bsNone;
    int FLabelDistance = 100;
    TLabelStyle FLabelStyle = lsLeft;
    QString FCaption;
    int FLabelOffsetY = 0;
    bool FReadOnly = false;
    int FFixedWidth = 0;
    QString FAdditionalText;
    int FIntend = 0;
    TColor FColor = clWindow;
    bool FLoading = false;
    bool FLabelShowAccelChar = true;
};

// The class of a controller: the names it serves and how to make one for a
// host. Registered controllers are looked up by name.
struct PENDRAL_EXPORT TSmartControllerClass
{
    QString ClassName;
    std::function<bool(const QString &name)> CanHandle;
    std::function<std::unique_ptr<TSmartController>(TSmartControl *control)> Create;

    // For a controller class with a static CanHandle and a host constructor.
    template<typename T>
    static TSmartControllerClass Of(const QString &className)
    {
        return {className, [](const QString &name) { return T::CanHandle(name); },
                [](TSmartControl *control) { return std::unique_ptr<TSmartController>(new T(control)); }};
    }
};

// The editing behaviour of a smart control. A new controller is locked
// (count 1) until its host has finished setting it up; notifications reach
// the host only while the count is 0.
class PENDRAL_EXPORT TSmartController : public TObjectEx, public ISmartValidatable, public ISmartAttribute
{
public:
    explicit TSmartController(TSmartControl *control);
    ~TSmartController() override;

    virtual void CreateControl() = 0;
    // Frees the host's child controls, from the last to the first.
    virtual void DestroyControl();
    virtual void DoLock();
    virtual void DoUnlock();
    virtual bool IsLocked();
    virtual bool CanEdit();
    virtual bool CanStore();
    virtual void NotifyOnChange();
    virtual void NotifyOnDblClick();
    virtual void NotifyOnExit();
    virtual void NotifyOnResize();
    virtual void ReceivePostMessage(qintptr WParam, qintptr LParam);
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, const QPoint &MousePos);
    QString GetAsText() override;
    void SetAsText(const QString &value) override;
    virtual int GetAsID();
    virtual void SetAsID(int value);
    TDateTime GetAsDateTime() override;
    void SetAsDateTime(TDateTime value) override;
    double GetAsFloat() override;
    void SetAsFloat(double value) override;
    virtual bool GetAsBool();
    virtual void SetAsBool(bool value);
    QByteArray GetAsIDList() override;
    void SetAsIDList(const QByteArray &value) override;
    virtual QObject *GetAsObject();
    virtual void SetAsObject(QObject *value);
    virtual bool GetReadOnly();
    virtual void SetReadOnly(bool value);
    virtual bool GetEnabled();
    virtual void SetEnabled(bool value);
    virtual void AssignObj(QObject *source);
    virtual void UpdateScaling();
    virtual void SetFocus(bool IsMouseActivate);
    virtual bool Focused();
    virtual bool Restore();
    virtual bool Restore(QObject *object);
    virtual bool Store();
    virtual bool Store(QObject *object);
    void Validate(ISmartValidationSummary *summary) override;
    virtual void BeginUpdate();
    virtual void EndUpdate();
    bool IsEmpty() override;

    int GetAsInt() { return GetAsID(); }
    void SetAsInt(int value) { SetAsID(value); }
    int GetParentCurrentDpi() const;
    // Places a view of the controller over the host's whole client area, as
    // if anchored to all four sides; NotifyOnResize calls it again.
    void FillHost(QWidget *view) const;
    TSmartControl *Control() const { return FControl; }
    int LockCount() const { return FLockCount; }

    // ISmartAttribute
    void SetAsBoolean(bool value) override { SetAsBool(value); }
    bool GetAsBoolean() override { return GetAsBool(); }
    int GetAsInteger() override { return GetAsInt(); }
    void SetAsInteger(int value) override { SetAsInt(value); }

private:
    friend class TSmartControl;
    TSmartControl *FControl;
    int FLockCount = 0;
};

// A controller with a popup menu on its host.
class PENDRAL_EXPORT TSmartMenuController : public TSmartController
{
public:
    explicit TSmartMenuController(TSmartControl *control);
    ~TSmartMenuController() override;

    // Runs just before the menu shows; rebuild entries here.
    virtual void OnPopupMenu(QObject *Sender);

    TPopupMenu *PopupMenu() const { return FPopupMenu.get(); }
    QAction *AddMenuItem(QMenu *menu, const QString &caption, const std::function<void()> &onClick, int tag,
                         int imageIndex, bool lineBefore, bool lineAfter);
    QAction *AddMenuAction(QMenu *menu, QAction *action, bool lineBefore, bool lineAfter);
    // At a point of the host's client area.
    void ShowPopupMenu(int X, int Y);

private:
    // A window on the host, freed with the controller while the host lives.
    std::unique_ptr<TPopupMenu> FPopupMenu;
};

// The registry of controller classes, and the status pictures of the labels.
class PENDRAL_EXPORT TSmartControllerClassList
{
public:
    TSmartControllerClassList();
    ~TSmartControllerClassList();

    void Add(const TSmartControllerClass &classValue);
    // The first class, in registration order, that serves the name.
    const TSmartControllerClass &FindClassName(const QString &name) const;
    // The 16 x 16 picture of a status icon; a null image for ssiNone or a
    // picture that is missing.
    QImage GetImages(TSmartStatusIcon icon) const;
    // One slot per icon from ssiInformation on, a missing picture leaving
    // its slot empty, so the others keep their icons.
    const std::vector<QImage> &Images() const { return FImages; }

private:
    std::vector<QImage> FImages;
    std::vector<TSmartControllerClass> FItems;
};

// The program-wide registry, created on first use.
PENDRAL_EXPORT TSmartControllerClassList &SmartControllerClassList();

namespace SmartFramework {

// False when a smart control inside the control (it included, depth first in
// child order) cannot store its value.
PENDRAL_EXPORT bool CanStoreSmartControls(QWidget *control);

} // namespace SmartFramework
