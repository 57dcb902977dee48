#include "ui/ActionList.h"
#include "ui/RibbonGroup.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int SmallButtonsPerColumn = 3;
constexpr int LargeImageSize = 32;
constexpr int SmallImageSize = 16;
} // namespace

TRibbonGroup::TRibbonGroup(const QString &caption, QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setObjectName(QStringLiteral("RibbonGroup"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 2);
    outer->setSpacing(0);
    FItems = new QHBoxLayout;
    FItems->setSpacing(2);
    FItems->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(FItems, 1);
    FCaption = new QLabel(caption, this);
    FCaption->setAlignment(Qt::AlignCenter);
    FCaption->setObjectName(QStringLiteral("RibbonGroupCaption"));
    outer->addWidget(FCaption);
}

QToolButton *TRibbonGroup::NewButton(QAction *action, bool large)
{
    auto *button = new QToolButton(this);
    TActionList::ShowOn(button, action);
    button->setAutoRaise(true);
    // The ribbon never takes the focus from the document.
    button->setFocusPolicy(Qt::NoFocus);
    if (large) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(LargeImageSize, LargeImageSize));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(SmallImageSize, SmallImageSize));
        // Never narrower than the caption: a cut caption says nothing.
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    return button;
}

void TRibbonGroup::PlaceSmall(QToolButton *button)
{
    if (!FSmallColumn || FSmallCount == SmallButtonsPerColumn) {
        FSmallColumn = new QVBoxLayout;
        FSmallColumn->setSpacing(0);
        FSmallColumn->setContentsMargins(0, 0, 0, 0);
        FSmallColumn->setAlignment(Qt::AlignTop);
        FItems->addLayout(FSmallColumn);
        FSmallCount = 0;
    }
    FSmallColumn->addWidget(button);
    ++FSmallCount;
}

QToolButton *TRibbonGroup::AddLargeButton(QAction *action)
{
    QToolButton *button = NewButton(action, true);
    FItems->addWidget(button);
    FSmallColumn = nullptr;
    return button;
}

QToolButton *TRibbonGroup::AddSmallButton(QAction *action)
{
    QToolButton *button = NewButton(action, false);
    PlaceSmall(button);
    return button;
}

QToolButton *TRibbonGroup::AddDropDown(QAction *action, QMenu *menu, bool large, bool splitButton)
{
    QToolButton *button = NewButton(action, large);
    button->setMenu(menu);
    button->setPopupMode(splitButton ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    if (large) {
        FItems->addWidget(button);
        FSmallColumn = nullptr;
    } else {
        PlaceSmall(button);
    }
    return button;
}

void TRibbonGroup::AddWidget(QWidget *widget)
{
    widget->setParent(this);
    FItems->addWidget(widget);
    FSmallColumn = nullptr;
}

QString TRibbonGroup::Caption() const
{
    return FCaption->text();
}

void TRibbonGroup::SetCaption(const QString &caption)
{
    FCaption->setText(caption);
}
