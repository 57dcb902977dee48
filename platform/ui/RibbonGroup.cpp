/*
 * Builds a ribbon group as a row of items over a caption line. The Add methods create or adopt a
 * widget, record it in FEntries and have Reflow lay out the whole row again from that list.
 * FEntries is the lasting order of the items; the layouts under FItems are throwaway and are
 * rebuilt on each change. The group also watches its items as an event filter, so showing or
 * hiding one leads back to Reflow.
 */
#include "ui/RibbonGroup.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QEvent>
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
    // The stretch of 1 gives spare height to the items, so the caption keeps its own height at the
    // bottom.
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

// The last step of each Add method. Nothing takes an entry out again, so a widget given to the
// group must live as long as the group: Reflow uses the stored pointer each time.
void TRibbonGroup::AddItem(QWidget *widget, bool small)
{
    FEntries.append({widget, small});
    // A button shown or hidden later (its action's visibility) reflows the
    // columns, so that no gap is left where it was.
    widget->installEventFilter(this);
    Reflow();
}

void TRibbonGroup::Reflow()
{
    // Deleting a layout item does not delete the widget it holds, so the row can be emptied and
    // filled again with the same buttons.
    while (QLayoutItem *item = FItems->takeAt(0)) {
        // The columns go; the buttons stay with the group.
        if (QLayout *column = item->layout()) {
            while (QLayoutItem *inner = column->takeAt(0))
                delete inner;
        }
        delete item;
    }
    QVBoxLayout *column = nullptr;
    int inColumn = 0;
    for (const TItem &entry : std::as_const(FEntries)) {
        // Large items are added even when hidden, since a box layout gives a hidden widget no
        // room. They also end the current column: small, small, large, small gives a column of
        // two, the large item and a column of one.
        if (!entry.Small) {
            FItems->addWidget(entry.Widget);
            column = nullptr;
            continue;
        }
        // isHidden asks for the button's own state. isVisible would also be false while the tab is
        // not on the screen, and the columns would come out empty.
        if (entry.Widget->isHidden())
            continue;
        // Hidden buttons are not counted, so of five small buttons with the second hidden, the
        // first column takes three and the next takes one.
        if (!column || inColumn == SmallButtonsPerColumn) {
            column = new QVBoxLayout;
            column->setSpacing(0);
            column->setContentsMargins(0, 0, 0, 0);
            column->setAlignment(Qt::AlignTop);
            FItems->addLayout(column);
            inColumn = 0;
        }
        column->addWidget(entry.Widget);
        ++inColumn;
    }
}

bool TRibbonGroup::eventFilter(QObject *watched, QEvent *event)
{
    // These two events tell of the widget's own show or hide, not of an ancestor's, so switching
    // tabs does not cause a reflow.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        Reflow();
    return QFrame::eventFilter(watched, event);
}

QToolButton *TRibbonGroup::AddLargeButton(QAction *action)
{
    QToolButton *button = NewButton(action, true);
    AddItem(button, false);
    return button;
}

QToolButton *TRibbonGroup::AddSmallButton(QAction *action)
{
    QToolButton *button = NewButton(action, false);
    AddItem(button, true);
    return button;
}

QToolButton *TRibbonGroup::AddDropDown(QAction *action, QMenu *menu, bool large, bool splitButton)
{
    QToolButton *button = NewButton(action, large);
    // The button does not take ownership of the menu; the caller keeps it alive.
    button->setMenu(menu);
    // InstantPopup opens the menu on the press and does not trigger the action. The choice is not
    // derived from the action, so a caller whose action has a handler must pass splitButton.
    button->setPopupMode(splitButton ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    AddItem(button, !large);
    return button;
}

void TRibbonGroup::AddWidget(QWidget *widget)
{
    widget->setParent(this);
    AddItem(widget, false);
}

void TRibbonGroup::SetGivesWay(bool value)
{
    FGivesWay = value;
    // The flag does not alter the group's size hint, so the parent layout has to be told to work
    // out its row again.
    updateGeometry();
}

QString TRibbonGroup::Caption() const { return FCaption->text(); }

void TRibbonGroup::SetCaption(const QString &caption) { FCaption->setText(caption); }
