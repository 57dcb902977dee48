/*
 * Hosts exchangeable editors behind one widget: TSmartControl keeps caption, label, geometry and
 * property lines, and passes values, focus and storing on to the TSmartController it owns at the
 * moment. Setting a controller type looks the name up in the process-wide class list, builds the
 * controller from the entry found and lets it create its widgets inside the host. While the host
 * is loading, the type is only remembered and Loaded does the set-up. A controller starts locked,
 * so its change, exit and double-click notifications reach the host's handlers only once
 * InitController has ended. The label is a sibling of the host, not a child, so the host has to
 * move, hide, disable and reparent it by hand.
 */
#include "SmartFramework.h"

#include "SmartGraphics.h"
#include "rtl/Canvas.h"
#include "rtl/KVMath.h"
#include "ui/ControlScaling.h"
#include "ui/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The status pictures in the order of TSmartStatusIcon from ssiInformation on.
// clang-format off
const char *const StatusPictureNames[] = {
    "SMARTSTATUSICON_INFORMATION", "SMARTSTATUSICON_WARNING", "SMARTSTATUSICON_ERROR",
    "SMARTSTATUSICON_RED",         "SMARTSTATUSICON_YELLOW",  "SMARTSTATUSICON_GREEN",
    "SMARTSTATUSICON_MANDATORY",   "SMARTSTATUSICON_MANDATORYRED",
};
// clang-format on

QString TrimmedPropertyText(const QString &text)
{
    // Only tab, line feed, carriage return and space count as blank, and only at the two ends.
    // Text made of blanks alone leaves start equal to end and gives an empty string.
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) {
        return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(' ');
    };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// ---- TSmartControlLabel ---------------------------------------------------

TSmartControlLabel::TSmartControlLabel(TSmartControl *owner) : QLabel(owner ? owner->parentWidget() : nullptr)
{
    setObjectName(QStringLiteral("SubLabel"));
    setText(owner ? owner->objectName() : QString());
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

TSmartControlLabel::~TSmartControlLabel() = default;

void TSmartControlLabel::SetStatusIcon(TSmartStatusIcon value)
{
    if (FStatusIcon == value)
        return;
    FStatusIcon = value;
    update();
}

void TSmartControlLabel::SetHeight(int value) { resize(width(), value); }

void TSmartControlLabel::SetWidth(int value) { setGeometry(x() - 30, y(), value, height()); }

void TSmartControlLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (FStatusIcon == ssiNone)
        return;
    const QImage icon = SmartControllerClassList().GetImages(FStatusIcon);
    if (icon.isNull())
        return;
    QPainter painter(this);
    // The picture covers the rightmost 16 pixels, over text already painted there: in a label 120
    // wide it starts at x 104. SetLabelPosition therefore widens a left label that has an icon.
    painter.drawImage(QRect(width() - 16, 0, 16, 16), icon);
}

void TSmartControlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the label and released outside it is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

// ---- TSmartControl --------------------------------------------------------

TSmartControl::TSmartControl(QWidget *parent) : QWidget(parent)
{
    FControlLabel = new TSmartControlLabel(this);
    FControlLabel->setVisible(false);
    FControlLabel->setBuddy(this);
    FControlLabel->OnClick = [this](QObject *) {
        if (OnLabelClick)
            OnLabelClick(this);
    };
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
}

TSmartControl::~TSmartControl()
{
    // The controller is taken down here, before QWidget's destructor deletes the remaining
    // children. An exception leaving a destructor would end the program, so whatever
    // DestroyControl throws stops here.
    if (FController) {
        try {
            FController->DestroyControl();
        } catch (...) {
            // The controller goes in any case.
        }
        FController.reset();
    }
    // The label is a child of the host's parent, so Qt would not free it together with the host.
    delete FControlLabel.data();
}

// ---- value forwarding ----

QString TSmartControl::GetObjectCaption()
{
    // Works on a copy, so the label keeps its colon. Colons and spaces go from both ends in any
    // mixture: "Due date : " gives "Due date".
    QString caption = FCaption;
    auto trim = [](QChar c) { return c == QLatin1Char(':') || c == QLatin1Char(' '); };
    while (!caption.isEmpty() && trim(caption.front()))
        caption.remove(0, 1);
    while (!caption.isEmpty() && trim(caption.back()))
        caption.chop(1);
    return caption;
}

// Without a controller the value getters answer with a neutral value and the setters drop what
// they are given; nothing is kept for a controller set later.
QString TSmartControl::GetAsText() { return FController ? FController->GetAsText() : QString(); }

void TSmartControl::SetAsText(const QString &value)
{
    if (FController)
        FController->SetAsText(value);
}

int TSmartControl::GetAsID() { return FController ? FController->GetAsID() : -1; }

void TSmartControl::SetAsID(int value)
{
    if (FController)
        FController->SetAsID(value);
}

QByteArray TSmartControl::GetAsIDList() { return FController ? FController->GetAsIDList() : QByteArray(); }

void TSmartControl::SetAsIDList(const QByteArray &value)
{
    if (FController)
        FController->SetAsIDList(value);
}

TDateTime TSmartControl::GetAsDateTime() { return FController ? FController->GetAsDateTime() : 0; }

void TSmartControl::SetAsDateTime(TDateTime value)
{
    if (FController)
        FController->SetAsDateTime(value);
}

double TSmartControl::GetAsFloat() { return FController ? FController->GetAsFloat() : 0; }

void TSmartControl::SetAsFloat(double value)
{
    if (FController)
        FController->SetAsFloat(value);
}

bool TSmartControl::GetAsBool() { return FController ? FController->GetAsBool() : false; }

void TSmartControl::SetAsBool(bool value)
{
    if (FController)
        FController->SetAsBool(value);
}

QObject *TSmartControl::GetAsObject() { return FController ? FController->GetAsObject() : nullptr; }

void TSmartControl::SetAsObject(QObject *value)
{
    if (FController)
        FController->SetAsObject(value);
}

void TSmartControl::DoMouseActivate()
{
    // True tells the controller that the mouse brings the focus; SetFocus and InitController pass
    // false.
    if (FController)
        FController->SetFocus(true);
}

bool TSmartControl::Restore() { return FController ? FController->Restore() : false; }

bool TSmartControl::Restore(QObject *object) { return FController ? FController->Restore(object) : false; }

bool TSmartControl::Store() { return FController ? FController->Store() : false; }

bool TSmartControl::Store(QObject *object) { return FController ? FController->Store(object) : false; }

void TSmartControl::Validate(ISmartValidationSummary *summary)
{
    if (FController)
        FController->Validate(summary);
}

bool TSmartControl::IsEmpty() { return FController ? FController->IsEmpty() : false; }

// A host without a controller has nothing to object with, so it does not block storing, although
// Store itself returns false then.
bool TSmartControl::CanStore() { return FController ? FController->CanStore() : true; }

void TSmartControl::BeginUpdate()
{
    if (FController)
        FController->BeginUpdate();
}

void TSmartControl::EndUpdate()
{
    if (FController)
        FController->EndUpdate();
}

void TSmartControl::SetFocus()
{
    if (FController)
        FController->SetFocus(false);
}

bool TSmartControl::CanEdit() { return OnCanEdit ? OnCanEdit(this) : true; }

void TSmartControl::NotifyOnChange()
{
    if (OnChange)
        OnChange(this);
}

void TSmartControl::NotifyOnExit()
{
    if (OnExit)
        OnExit(this);
}

void TSmartControl::NotifyOnDblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// ---- properties ----

void TSmartControl::SetProperties(const TStringList &value) { SetPropertiesText(value.Text()); }

void TSmartControl::SetPropertiesText(const QString &text)
{
    const QString trimmed = TrimmedPropertyText(text);
    if (trimmed != FProperties.Text())
        FProperties.SetText(trimmed);
}

QString TSmartControl::PropertyAsString(const QString &name, const QString &defaultValue) const
{
    // A line that is there with an empty value gives the empty value.
    return FProperties.IndexOfName(name) >= 0 ? FProperties.Values(name) : defaultValue;
}

int TSmartControl::PropertyAsInteger(const QString &name, int defaultValue) const
{
    // A missing line, an empty value, text that is no number and a number too large for int all
    // fail in toInt and give the default. Blanks around the number are allowed.
    bool ok = false;
    const int value = PropertyAsString(name, QString()).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool TSmartControl::PropertyAsBoolean(const QString &name, bool defaultValue) const
{
    // Only "1" and "true", in any case, are true. A line that is there with another value, even an
    // empty one, gives false although the default may be true.
    const QString value = PropertyAsString(name, defaultValue ? QStringLiteral("1") : QStringLiteral("0"));
    return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Tests the value, not the line: a name with an empty value counts as absent here, while
// PropertyAsString returns that empty value instead of its default.
bool TSmartControl::HasProperty(const QString &name) const { return !FProperties.Values(name).isEmpty(); }

QString TSmartControl::GetPropertyByName(const QString &name) const { return FProperties.Values(name); }

void TSmartControl::SetPropertyByName(const QString &name, const QString &value) { FProperties.SetValues(name, value); }

// ---- controller ----

void TSmartControl::SetControllerType(const QString &value)
{
    if (value == FControllerType)
        return;
    // The name is stored before the set-up and stays even when that throws. Setting the same name
    // again then does nothing; UpdateController repeats the set-up.
    FControllerType = value;
    // During loading the controller waits for Loaded, so it is built once, with the properties set
    // up to then.
    if (FLoading)
        update();
    else
        DoInitController();
}

void TSmartControl::UpdateController() { DoInitController(); }

void TSmartControl::Loaded()
{
    // A host whose type is still empty now gets ESmartControllerNoTypeException from the class
    // list.
    FLoading = false;
    InitController();
}

void TSmartControl::DoInitController() { InitController(); }

void TSmartControl::InitController()
{
    if (FController) {
        // Moved out first, so that FController is already empty while the old widgets go and calls
        // forwarded by the host in the meantime find no controller.
        std::unique_ptr<TSmartController> old = std::move(FController);
        old->DestroyControl(); // the controller goes even when this raises
    }
    // Notifications flow once the controller is set up, whatever happened.
    struct TUnlockAtEnd
    {
        TSmartControl *Host;
        ~TUnlockAtEnd()
        {
            // The count is set to 0, not lowered by one, so locks left open by a set-up that threw
            // are dropped too. There is no controller when the lookup or the creation failed.
            if (Host->FController)
                Host->FController->FLockCount = 0;
        }
    } unlock {this};

    // Throws for an empty or unknown name. The old controller is gone by then, so the host stays
    // without one.
    const TSmartControllerClass &cls = SmartControllerClassList().FindClassName(FControllerType);
    FController = cls.Create(this);
    // OnBeforeInit finds the new controller in place but without its widgets; OnAfterInit finds
    // both. The controller is still locked in both handlers.
    if (OnBeforeInit)
        OnBeforeInit(this);
    FController->CreateControl();
    if (OnAfterInit)
        OnAfterInit(this);
    // When the window's focus rests on the host itself, the new controller is asked to take it
    // over.
    if (window() && window()->focusWidget() == this)
        FController->SetFocus(false);
    setFocusPolicy(Qt::NoFocus); // the host itself is no tab stop
}

// ---- frame and label ----

void TSmartControl::ApplyCaption()
{
    if (!FControlLabel)
        return;
    FControlLabel->setText(FShowLabel ? FCaption : QString());
    FControlLabel->adjustSize();
}

void TSmartControl::SetCaption(const QString &value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    // The text comes before the position, because SetLabelPosition takes the width of a left label
    // from its size hint.
    ApplyCaption();
    SetLabelPosition();
}

void TSmartControl::ApplyLabelVisibility()
{
    // isHidden tells only whether the host itself was hidden, so a host on a page not yet shown
    // still gets its label. Without a parent the label would open as a window of its own.
    if (FControlLabel)
        FControlLabel->setVisible(!isHidden() && FShowLabel && parentWidget());
}

void TSmartControl::SetShowLabel(bool value)
{
    if (value == FShowLabel)
        return;
    FShowLabel = value;
    ApplyLabelVisibility();
    ApplyCaption();
    SetLabelPosition();
}

void TSmartControl::SetLabelDistance(int value)
{
    if (value == FLabelDistance)
        return;
    FLabelDistance = value;
    SetLabelPosition();
}

void TSmartControl::SetLabelOffsetY(int value)
{
    if (value == FLabelOffsetY)
        return;
    FLabelOffsetY = value;
    SetLabelPosition();
}

void TSmartControl::SetLabelStyle(TLabelStyle value)
{
    if (value == FLabelStyle)
        return;
    FLabelStyle = value;
    SetLabelPosition();
}

TSmartStatusIcon TSmartControl::StatusIcon() const { return FControlLabel ? FControlLabel->StatusIcon() : ssiNone; }

void TSmartControl::SetStatusIcon(TSmartStatusIcon value)
{
    if (!FControlLabel || FControlLabel->StatusIcon() == value)
        return;
    FControlLabel->SetStatusIcon(value);
    // An icon changes the width of a left label, so the label is placed anew.
    SetLabelPosition();
    FControlLabel->update();
}

bool TSmartControl::LabelShowAccelChar() const { return FLabelShowAccelChar; }

void TSmartControl::SetLabelShowAccelChar(bool value)
{
    // A Qt label takes "&" as an accelerator only when it has a buddy, and
    // the host is the label's buddy exactly when accelerators are shown.
    FLabelShowAccelChar = value;
    if (FControlLabel)
        FControlLabel->setBuddy(value ? this : nullptr);
}

void TSmartControl::SetIntend(int value)
{
    if (value == FIntend)
        return;
    FIntend = value;
    // An aligned host gets its bounds from the layout again, so the indent
    // is taken from the aligned rectangle, not added to the last result.
    auto *layout = parentWidget() ? qobject_cast<TAlignLayout *>(parentWidget()->layout()) : nullptr;
    if (layout && Align() != alNone && Align() != alCustom) {
        // Qt's activate does nothing on a layout that is not marked dirty, so invalidate has to
        // come first.
        layout->invalidate();
        layout->activate();
    } else {
        SetBounds(x(), y(), width(), height());
    }
}

void TSmartControl::SetReadOnly(bool value)
{
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    // A controller created later gets no such call; the base GetReadOnly asks the host instead.
    if (FController)
        FController->SetReadOnly(value);
}

void TSmartControl::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    update();
}

void TSmartControl::SetFixedWidth(int value)
{
    if (value == FFixedWidth)
        return;
    // Only stored and repainted here; SetBounds applies the width the next time the host gets its
    // bounds.
    FFixedWidth = value;
    update();
}

void TSmartControl::SetAdditionalText(const QString &value)
{
    if (value == FAdditionalText)
        return;
    FAdditionalText = value;
    update();
}

void TSmartControl::SetColor(TColor value)
{
    FColor = value;
    update();
}

int TSmartControl::ControlLabelHeight() const
{
    if (!FControlLabel)
        return 0;
    return FControlLabel->fontMetrics().height();
}

TAlign TSmartControl::Align() const
{
    // The host keeps no alignment of its own: the parent's layout holds it, and under a parent
    // without a TAlignLayout the answer is alNone.
    auto *layout = parentWidget() ? qobject_cast<TAlignLayout *>(parentWidget()->layout()) : nullptr;
    return layout ? layout->Align(this) : alNone;
}

void TSmartControl::SetAlign(TAlign value) { SetControlAlign(this, value); }

int TSmartControl::GetParentCurrentDpi() const { return FormPixelsPerInch(this); }

void TSmartControl::SetAlignedBounds(const QRect &bounds)
{
    SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
}

void TSmartControl::SetBounds(int left, int top, int width, int height)
{
    // Takes the outer rectangle meant for label and host together and cuts it down to the host's
    // part. Label distance and fixed width are stored for 96 dpi and scaled here to the form's
    // resolution.
    const int ppi = GetParentCurrentDpi();
    const TAlign align = Align();
    if (FShowLabel && FLabelStyle == lsLeft) {
        if (align == alTop || align == alBottom || align == alLeft || align == alClient) {
            // With distance 100 and indent 20 at 144 dpi, c is 180: an alTop rectangle from 0, 600
            // wide, becomes left 180, width 420. With alLeft the host moves but keeps its width;
            // with alNone and alRight the rectangle stays as given.
            const int c = MulDiv(FLabelDistance + FIntend, ppi, 96);
            left += c;
            if (align != alLeft) {
                width -= c;
                // The fixed width replaces what is left of the width; it is not an upper limit and
                // can make the host wider.
                if (FFixedWidth > 0)
                    width = MulDiv(FFixedWidth, ppi, 96);
            }
        }
    } else if (FShowLabel && FLabelStyle == lsTop) {
        if (align == alNone || align == alTop || align == alBottom || align == alClient) {
            const int indent = MulDiv(FIntend, ppi, 96);
            left += indent;
            width -= indent;
            const int h = ControlLabelHeight();
            // Makes room for the label above while the lower edge stays: with a label height of
            // 16, top 4 and height 40 become top 16 and height 28, both ending at 44.
            if (top < h) {
                height -= h - top;
                top = h;
            }
        }
    } else if (!FShowLabel) {
        left += FIntend;
        width -= FIntend;
        if (FFixedWidth > 0)
            width = MulDiv(FFixedWidth, ppi, 96);
    }
    // A rectangle narrower than the label column would give a negative width, so the size stops at
    // 0.
    setGeometry(left, top, qMax(0, width), qMax(0, height));
    // A resize alone brings no moveEvent, yet the width of a label on top depends on the host's
    // width.
    SetLabelPosition();
}

void TSmartControl::SetLabelPosition()
{
    if (!FControlLabel)
        return;
    const int ppi = GetParentCurrentDpi();
    const int h = ControlLabelHeight();
    int lx, ly;
    if (FLabelStyle == lsTop) {
        lx = x();
        ly = y() - h;
    } else {
        // Label and host share the parent's coordinates. With the host at x 180 and distance 100
        // at 144 dpi the label starts at 180 - 150 = 30, which is just the scaled indent of 20.
        lx = x() - MulDiv(FLabelDistance, ppi, 96);
        ly = y() + FLabelOffsetY;
    }
    // Near the parent's left or upper edge the label is kept inside the parent, even where it then
    // overlaps the host.
    lx = qMax(0, lx);
    ly = qMax(0, ly);
    if (!FShowLabel) {
        FControlLabel->setGeometry(x(), y(), 0, 0);
        return;
    }
    // Every width here is in device pixels already, so none is scaled twice.
    int w;
    if (FLabelStyle == lsTop) {
        const int indent = MulDiv(FIntend, ppi, 96);
        // Here the fixed width is an upper limit: a host 400 wide with fixed width 200 and indent
        // 20 at 96 dpi gives a label of 180.
        w = FFixedWidth > 0 ? qMin(width(), MulDiv(FFixedWidth, ppi, 96)) - indent : width() - indent;
    } else {
        const int column = MulDiv(FLabelDistance, ppi, 96);
        // With an icon the label fills its whole column, so the icon stands at the column's right
        // end however short the caption is. Otherwise a caption 60 wide in a column of 150 takes
        // 60, and a longer one is cut at 150.
        w = StatusIcon() != ssiNone ? column : qMin(column, FControlLabel->sizeHint().width());
    }
    FControlLabel->setGeometry(lx, ly, qMax(0, w), h);
}

// ---- events ----

bool TSmartControl::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange && FControlLabel) {
        // setParent hides a widget, so the visibility has to be set again after it.
        FControlLabel->setParent(parentWidget());
        FControlLabel->setVisible(FShowLabel && parentWidget() && !isHidden());
        SetLabelPosition();
    } else if (e->type() == QEvent::LayoutDirectionChange && FControlLabel) {
        FControlLabel->setLayoutDirection(layoutDirection());
    }
    return QWidget::event(e);
}

void TSmartControl::customEvent(QEvent *event)
{
    // The message goes to the controller set when it arrives, which need not be the one set when
    // it was posted. Without a controller it is dropped.
    if (const TMessageEvent *message = TMessageEvent::Of(event); message && message->Msg() == WM_SMARTCONTROLLER) {
        if (FController)
            FController->ReceivePostMessage(message->WParam(), message->LParam());
        return;
    }
    QWidget::customEvent(event);
}

void TSmartControl::paintEvent(QPaintEvent *)
{
    TCanvas canvas(this);
    TRect r(0, 0, width(), height());
    if (FBorderStyle == bsSingle) {
        // A sunken inner edge: dark along the top and left, light along the
        // bottom and right.
        canvas.Pen.Color = cl3DDkShadow;
        canvas.MoveTo(r.Left, r.Bottom - 1);
        canvas.LineTo(r.Left, r.Top);
        canvas.LineTo(r.Right, r.Top);
        canvas.Pen.Color = cl3DLight;
        canvas.MoveTo(r.Right - 1, r.Top + 1);
        canvas.LineTo(r.Right - 1, r.Bottom - 1);
        canvas.LineTo(r.Left, r.Bottom - 1);
        // The fill below must leave the edge just drawn untouched.
        r.Inflate(-1, -1);
    }
    if (FFullRepaint && FColor != clDefault) {
        canvas.Brush.Color = FColor;
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(r);
    }
}

void TSmartControl::mousePressEvent(QMouseEvent *event)
{
    DoMouseActivate();
    QWidget::mousePressEvent(event);
}

void TSmartControl::wheelEvent(QWheelEvent *event)
{
    if (FController &&
        FController->DoMouseWheel(ShiftStateOf(event), event->angleDelta().y(), event->position().toPoint())) {
        event->accept();
        return;
    }
    // An ignored wheel event goes on to the parent, so a scroll area around the host can still
    // scroll.
    event->ignore();
}

void TSmartControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (FController)
        FController->NotifyOnResize();
    if (FFullRepaint)
        update();
}

void TSmartControl::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A sibling does not move along with the host.
    SetLabelPosition();
    if (FFullRepaint)
        update();
}

void TSmartControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ApplyLabelVisibility();
}

void TSmartControl::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // This event also comes when only a parent is hidden. The label vanishes with that parent
    // anyway and must keep its own state to come back with it, so it is hidden only when the host
    // itself is.
    if (FControlLabel && isHidden())
        FControlLabel->setVisible(false);
}

void TSmartControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (FController)
            FController->SetEnabled(isEnabled());
        // As a sibling the label does not take over the host's enabled state.
        if (FControlLabel)
            FControlLabel->setEnabled(isEnabled());
    }
    QWidget::changeEvent(event);
}

// ---- TSmartController -----------------------------------------------------

TSmartController::TSmartController(TSmartControl *control) : FControl(control)
{
    // One lock is held from the start. A controller not set up through InitController has to
    // release it with DoUnlock, or its notifications stay blocked.
    FLockCount = 0;
    DoLock();
}

TSmartController::~TSmartController() = default;

void TSmartController::DestroyControl()
{
    if (!FControl)
        return;
    // Windows hanging on the host, such as a menu controller's popup menu,
    // are none of its controls: their owners free them.
    const QList<QWidget *> children = FControl->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Deletes all of the host's direct child widgets that are no windows, whoever created them.
    // Deeper widgets go with their parents, so the list must hold direct children only or they
    // would be deleted twice.
    for (qsizetype i = children.size() - 1; i >= 0; --i)
        if (!children[i]->isWindow())
            delete children[i];
}

void TSmartController::DoLock() { ++FLockCount; }

void TSmartController::DoUnlock() { --FLockCount; }

// Locks nest, and each DoLock needs its own DoUnlock. A DoUnlock too many makes the count -1,
// which counts as locked too.
bool TSmartController::IsLocked() { return FLockCount != 0; }

bool TSmartController::CanEdit() { return FControl ? FControl->CanEdit() : true; }

bool TSmartController::CanStore() { return true; }

void TSmartController::NotifyOnChange()
{
    // A change made while locked is not kept for later: unlocking reports nothing, so the caller
    // has to notify if it matters.
    if (FControl && !IsLocked())
        FControl->NotifyOnChange();
}

void TSmartController::NotifyOnDblClick()
{
    if (FControl && !IsLocked())
        FControl->NotifyOnDblClick();
}

void TSmartController::NotifyOnExit()
{
    if (FControl && !IsLocked())
        FControl->NotifyOnExit();
}

void TSmartController::NotifyOnResize() {}

void TSmartController::ReceivePostMessage(qintptr, qintptr) {}

bool TSmartController::DoMouseWheel(TShiftState, int, const QPoint &) { return false; }

// For text, ID, date and object the base class reads a neutral value and ignores writes. Float,
// bool and ID list throw instead, so a controller has to override them before a host may use them.
QString TSmartController::GetAsText() { return QString(); }

void TSmartController::SetAsText(const QString &) {}

int TSmartController::GetAsID() { return -1; }

void TSmartController::SetAsID(int) {}

TDateTime TSmartController::GetAsDateTime() { return 0; }

void TSmartController::SetAsDateTime(TDateTime) {}

double TSmartController::GetAsFloat() { throw ESmartControllerException(QStringLiteral("AsFloat is not supported")); }

void TSmartController::SetAsFloat(double)
{
    throw ESmartControllerException(QStringLiteral("AsFloat is not supported"));
}

bool TSmartController::GetAsBool() { throw ESmartControllerException(QStringLiteral("AsBool is not supported")); }

void TSmartController::SetAsBool(bool)
{
    throw ESmartControllerException(QStringLiteral("AsBoolean is not supported"));
}

QByteArray TSmartController::GetAsIDList()
{
    throw ESmartControllerException(QStringLiteral("AsIDList is not supported"));
}

void TSmartController::SetAsIDList(const QByteArray &)
{
    throw ESmartControllerException(QStringLiteral("AsIDList is not supported"));
}

QObject *TSmartController::GetAsObject() { return nullptr; }

void TSmartController::SetAsObject(QObject *) {}

bool TSmartController::GetReadOnly() { return FControl ? FControl->ReadOnly() : false; }

void TSmartController::SetReadOnly(bool) {}

bool TSmartController::GetEnabled() { return FControl ? FControl->isEnabled() : false; }

void TSmartController::SetEnabled(bool value)
{
    if (FControl)
        FControl->setEnabled(value);
}

void TSmartController::AssignObj(QObject *) {}

void TSmartController::UpdateScaling() {}

void TSmartController::SetFocus(bool)
{
    // The base class has no editor to focus, so it takes the focus away from the widget in the
    // window that holds it.
    QWidget *form = FControl ? FControl->window() : nullptr;
    if (form && form->focusWidget())
        form->focusWidget()->clearFocus();
}

bool TSmartController::Focused() { return false; }

// Restoring and storing report success without doing anything, so a controller without data does
// not look like a failure.
bool TSmartController::Restore() { return true; }

bool TSmartController::Restore(QObject *) { return true; }

bool TSmartController::Store() { return true; }

bool TSmartController::Store(QObject *) { return true; }

void TSmartController::Validate(ISmartValidationSummary *) {}

void TSmartController::BeginUpdate() {}

void TSmartController::EndUpdate() {}

bool TSmartController::IsEmpty() { return false; }

void TSmartController::FillHost(QWidget *view) const
{
    // The rectangle starts at the host's own corner, so the view has to be a direct child of the
    // host. The view does not follow later resizes by itself; call this again from NotifyOnResize.
    if (view && FControl)
        view->setGeometry(0, 0, FControl->width(), FControl->height());
}

// 96 makes the scaling factor 1 when there is no host.
int TSmartController::GetParentCurrentDpi() const { return FControl ? FControl->GetParentCurrentDpi() : 96; }

// ---- TSmartMenuController -------------------------------------------------

TSmartMenuController::TSmartMenuController(TSmartControl *control)
    : TSmartController(control)
    , FPopupMenu(std::make_unique<TPopupMenu>(control))
{
    // The handler holds a bare this; the controller owns the menu, so the handler does not outlive
    // it.
    FPopupMenu->OnPopup = [this] { OnPopupMenu(FPopupMenu.get()); };
}

TSmartMenuController::~TSmartMenuController() = default;

void TSmartMenuController::OnPopupMenu(QObject *) {}

QAction *TSmartMenuController::AddMenuItem(QMenu *menu, const QString &caption, const std::function<void()> &onClick,
                                           int tag, int imageIndex, bool lineBefore, bool lineAfter)
{
    if (lineBefore)
        menu->addSeparator();
    // The menu is the parent and frees the item, so the returned pointer is good only as long as
    // the menu keeps it.
    auto *item = new QAction(caption, menu);
    item->setEnabled(true);
    item->setCheckable(false);
    item->setData(tag);
    item->setProperty("ImageIndex", imageIndex);
    // An empty function is not connected, since calling it would throw. The item as context ends
    // the connection together with the item.
    if (onClick)
        QObject::connect(item, &QAction::triggered, item, [onClick] { onClick(); });
    menu->addAction(item);
    if (lineAfter)
        menu->addSeparator();
    return item;
}

QAction *TSmartMenuController::AddMenuAction(QMenu *menu, QAction *action, bool lineBefore, bool lineAfter)
{
    if (lineBefore)
        menu->addSeparator();
    // addAction does not take ownership: the action stays with its owner, who may show it in
    // several menus.
    menu->addAction(action);
    if (lineAfter)
        menu->addSeparator();
    return action;
}

void TSmartMenuController::ShowPopupMenu(int X, int Y)
{
    if (Control())
        FPopupMenu->PopupAt(Control()->mapToGlobal(QPoint(X, Y)));
}

// ---- TSmartControllerClassList --------------------------------------------

TSmartControllerClassList::TSmartControllerClassList()
{
    // One entry is added per name, in order, because GetImages finds the picture by its position.
    for (const char *name : StatusPictureNames)
        FImages.push_back(SmartGraphics::LoadResourceImage(QString::fromLatin1(name)));
}

TSmartControllerClassList::~TSmartControllerClassList() = default;

void TSmartControllerClassList::Add(const TSmartControllerClass &classValue) { FItems.push_back(classValue); }

const TSmartControllerClass &TSmartControllerClassList::FindClassName(const QString &name) const
{
    if (name.isEmpty())
        throw ESmartControllerNoTypeException(QStringLiteral("No Controllertype in Component"));
    // The first entry that accepts the name wins, so the order of the Add calls decides between
    // entries that overlap. The result refers into the list; do not keep it across another Add.
    for (const TSmartControllerClass &cls : FItems)
        if (cls.CanHandle && cls.CanHandle(name))
            return cls;
    throw ESmartControllerException(QStringLiteral("Unknown Controllertype \"%1\"").arg(name));
}

QImage TSmartControllerClassList::GetImages(TSmartStatusIcon icon) const
{
    // Only the low seven bits choose the picture, counted from 1: value 2 and value 130 both give
    // index 1. Value 0 gives -1 and so a null image, which the label does not paint.
    const int index = (int(icon) & 127) - 1;
    if (index < 0 || index >= int(FImages.size()))
        return QImage();
    return FImages[size_t(index)];
}

TSmartControllerClassList &SmartControllerClassList()
{
    // Built at the first call, so controllers can be registered during static initialisation
    // whatever the order of the source files.
    static TSmartControllerClassList list;
    return list;
}

namespace SmartFramework {

bool CanStoreSmartControls(QWidget *control)
{
    if (!control)
        return true;
    // A control that may store does not end the search: its children are asked as well, and the
    // first refusal stops it. A null control refuses nothing.
    if (auto *smart = qobject_cast<TSmartControl *>(control); smart && !smart->CanStore())
        return false;
    // Child windows are left out, so an open dialog belonging to the form does not keep it from
    // storing.
    for (QObject *child : control->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow() && !CanStoreSmartControls(w))
            return false;
    return true;
}

} // namespace SmartFramework
