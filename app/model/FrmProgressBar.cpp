#include "FrmProgressBar.h"

#include "GnuGetTextEx.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "rtl/FormatSettings.h"
#include "ui/ControlHelp.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// Progress windows are shown unless switched off program-wide.
bool ProgressDialogsShown = true;

// Estimates are shown once one has promised more than this, so that an
// operation of a moment never flashes a remaining time.
constexpr qint64 FirstEstimateMs = 2000;
constexpr quint64 EstimateIntervalMs = 1000;

// Lets the window repaint. Clicks and keys wait, so that nothing started in
// the windows behind runs in the middle of the operation.
void ProcessPendingMessages() { KeepWindowsAlive(true); }

} // namespace

// ---- TFormProgressBar -------------------------------------------------------

TFormProgressBar::TFormProgressBar(QWidget *owner) : TLocForm(owner)
{
    setObjectName(QStringLiteral("FormProgressBar"));
    setWindowTitle(QStringLiteral("Kestrane Viduzav"));
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(351, 91);

    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("lblMessage"));
    FMessage->setGeometry(10, 8, 330, 34);
    FMessage->setWordWrap(true);
    FMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    FBar = new QProgressBar(this);
    FBar->setObjectName(QStringLiteral("barProgress"));
    FBar->setGeometry(10, 46, 330, 17);
    FBar->setRange(0, 100);
    FBar->setValue(0);
    FBar->setTextVisible(false);

    FDuration = new QLabel(this);
    FDuration->setObjectName(QStringLiteral("lblDuration"));
    FDuration->setGeometry(10, 67, 250, 18);
    FDuration->hide();

    FCancel = new QPushButton(Translate(QStringLiteral("Abbrechen")), this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    FCancel->setGeometry(265, 64, 75, 23);
    FCancel->hide();
    connect(FCancel, &QPushButton::clicked, this, &TFormProgressBar::btnCancelClick);

    FDurationTimer = new QTimer(this);
    FDurationTimer->setObjectName(QStringLiteral("timDuration"));
    DoCreate();
}

TFormProgressBar::~TFormProgressBar() = default;

void TFormProgressBar::btnCancelClick() { setResult(QDialog::Rejected); }

// ---- TProgessDialog -----------------------------------------------------------

void TProgessDialog::ShowDialog(bool value) { ProgressDialogsShown = value; }

bool TProgessDialog::DialogShown() { return ProgressDialogsShown; }

TProgessDialog::TProgessDialog(QWidget *owner, int maxValue, const QString &title)
{
    if (!ProgressDialogsShown) {
        FIsHidden = true;
        return;
    }
    FShowDuration = false;
    FirstTimeCalc = true;
    FStartTimer = SmartUtils::GetTickCount64();
    FLastTimer = 0;
    FMaxValue = maxValue;
    CreateProgressForm(owner ? owner : ControlHelp::MainForm(), title);
    SetMaxValue(maxValue);
    FFormProgressBar->show();
    ProcessPendingMessages();
    BeginHourglassCursor();
    DisableOtherWindows();
}

TProgessDialog::~TProgessDialog()
{
    if (FIsHidden)
        return;
    EnableWindows();
    delete FFormProgressBar.data(); // nothing when the owner has freed it already
    ProcessPendingMessages();
    EndHourglassCursor();
}

void TProgessDialog::CreateProgressForm(QWidget *owner, const QString &title)
{
    FFormProgressBar = new TFormProgressBar(owner);
    FBarProgress = FFormProgressBar->barProgress();
    FFormProgressBar->lblMessage()->setText(
        title.isEmpty() ? Translate(QStringLiteral("Bitte warten Sie einen Moment...")) : title);
    FBarProgress->setVisible(FMaxValue > 0);
}

void TProgessDialog::DisableOtherWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == FFormProgressBar || !window->isVisible() || !window->isEnabled())
            continue;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
            continue;
        window->setEnabled(false);
        FWindowList.append(window);
    }
    // Disabling its owner disables the progress window with it; a window
    // may be enabled below a disabled parent, so it comes back alone.
    if (FFormProgressBar)
        FFormProgressBar->setEnabled(true);
}

void TProgessDialog::EnableWindows()
{
    for (const QPointer<QWidget> &window : std::as_const(FWindowList))
        if (window)
            window->setEnabled(true);
    FWindowList.clear();
}

int TProgessDialog::MaxValue() const { return FIsHidden || !FBarProgress ? 0 : BarMaximum(); }

int TProgessDialog::BarMaximum() const { return qMax(0, FMaxValue); }

void TProgessDialog::SetMaxValue(int value)
{
    if (FIsHidden || !FBarProgress)
        return;
    // The creation applies the maximum it has stored already, so unchanged
    // means unchanged on the bar as well.
    if (value == FMaxValue && FBarProgress->maximum() == qMax(1, BarMaximum()))
        return;
    FMaxValue = value;
    // A bar of range 0 to 0 would run as a busy bar; an empty one of 0 to 1
    // looks as a bar without steps should.
    FBarProgress->setRange(0, qMax(1, BarMaximum()));
    FBarProgress->setValue(qBound(0, FBarProgress->value(), BarMaximum()));
}

int TProgessDialog::Value() const { return FIsHidden || !FBarProgress ? 0 : FBarProgress->value(); }

void TProgessDialog::SetValue(int value)
{
    if (FIsHidden || !FBarProgress)
        return;
    FBarProgress->setValue(qBound(0, value, BarMaximum()));
    ProcessPendingMessages();
}

void TProgessDialog::IncValue(int amount)
{
    if (FIsHidden || !FBarProgress)
        return;
    SetValue(Value() + amount);
    if (FShowDuration)
        CalcDuration();
}

void TProgessDialog::SetShowDuration(bool value)
{
    if (FIsHidden || value == FShowDuration)
        return;
    FShowDuration = value;
    if (FFormProgressBar)
        FFormProgressBar->lblDuration()->setVisible(value);
    if (value)
        CalcDuration();
}

QString TProgessDialog::Text() const
{
    return FIsHidden || !FFormProgressBar ? QString() : FFormProgressBar->lblMessage()->text();
}

void TProgessDialog::SetText(const QString &value)
{
    if (!FIsHidden && FFormProgressBar)
        FFormProgressBar->lblMessage()->setText(value);
}

void TProgessDialog::Hide()
{
    if (FIsHidden || !FFormProgressBar)
        return;
    FFormProgressBar->hide();
    ProcessPendingMessages();
}

void TProgessDialog::CalcDuration()
{
    if (!FBarProgress)
        return;
    const quint64 now = SmartUtils::GetTickCount64();
    const int position = FBarProgress->value();
    if (!(now - FLastTimer > EstimateIntervalMs || position == 0))
        return;
    const qint64 elapsed = qint64(now - FStartTimer);
    // A position other than 0 lies within a positive maximum.
    const double f = position != 0 ? double(position) / double(FMaxValue) : 0.0;
    if (f != 0.0) {
        qint64 remaining = qint64(double(elapsed) * (1.0 - f) / f);
        if (remaining < 0)
            remaining = 1;
        if (FirstTimeCalc && remaining > FirstEstimateMs)
            FirstTimeCalc = false;
        if (!FirstTimeCalc && FFormProgressBar)
            FFormProgressBar->lblDuration()->setText(
                Format(Translate(QStringLiteral("Verbleibende Zeit: noch %s")), SmartUtils::DurationToStr(remaining)));
    }
    FLastTimer = now;
}
