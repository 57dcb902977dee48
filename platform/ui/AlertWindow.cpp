/*
 * Keeps one frameless window and reuses it for each notice: ShowAlert fills the labels, places the
 * window and starts a one-shot timer, and HideAlert ends the notice for the timer, the close
 * button and callers alike.
 */
#include "ui/AlertWindow.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

TAlertWindow::TAlertWindow(QWidget *owner)
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The notice must not take the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setFixedWidth(360);
    auto *layout = new QGridLayout(this);
    FImage = new QLabel(this);
    FCaption = new QLabel(this);
    QFont bold = FCaption->font();
    bold.setBold(true);
    FCaption->setFont(bold);
    FText = new QLabel(this);
    FText->setWordWrap(true);
    FClose = new QToolButton(this);
    FClose->setText(QStringLiteral("\u2715"));
    FClose->setAutoRaise(true);
    FClose->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(FImage, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(FCaption, 0, 1);
    layout->addWidget(FClose, 0, 2, Qt::AlignTop);
    layout->addWidget(FText, 1, 1, 1, 2);
    connect(FClose, &QToolButton::clicked, this, &TAlertWindow::HideAlert);
    FHideTimer.setSingleShot(true);
    connect(&FHideTimer, &QTimer::timeout, this, &TAlertWindow::HideAlert);
}

TAlertWindow::~TAlertWindow() { OnClick = nullptr; }

void TAlertWindow::ShowAlert(const QString &caption, const QString &text, const QPixmap &image, int displayTimeMs)
{
    FCaption->setText(caption);
    FText->setText(text);
    FImage->setPixmap(image);
    FImage->setVisible(!image.isNull());
    // The width is fixed, so this settles the height for the new text; the move below needs the
    // final size.
    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With an area 1920 wide from 0, right() is 1919, so x is 1919 - 360 - 8 = 1551.
        move(area.right() - width() - 8, area.bottom() - height() - 8);
    }
    show();
    // Starting a running timer begins its time anew, so a second alert is shown for its full time.
    FHideTimer.start(displayTimeMs);
}

void TAlertWindow::HideAlert()
{
    FHideTimer.stop();
    hide();
}

QString TAlertWindow::Caption() const { return FCaption->text(); }

QString TAlertWindow::Text() const { return FText->text(); }

void TAlertWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the window still delivers its release here; the rect test keeps it from
    // counting as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
    QFrame::mouseReleaseEvent(event);
}
