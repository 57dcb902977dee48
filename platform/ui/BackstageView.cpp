/*
 * Builds a fixed-width list of buttons on the left and a stack of sheets on the right, and keeps
 * the two in step. AddTab creates a sheet with its checkable button; clicking that button, adding
 * the first sheet or hiding the active one leads to SetActiveTab, which switches the page and
 * reports it. A sheet's visibility is not stored apart but read from its list button. ShowView and
 * HideView only flip a flag and report the change.
 */
#include "ui/BackstageView.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

TBackstageTabSheet::TBackstageTabSheet(const QString &caption, QWidget *parent) : QWidget(parent), FCaption(caption)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QString TBackstageTabSheet::Caption() const { return FCaption; }

void TBackstageTabSheet::SetCaption(const QString &caption)
{
    FCaption = caption;
    // The button exists only once AddTab has made one for the sheet.
    if (FListButton)
        FListButton->setText(caption);
}

// Passing nullptr just empties the sheet.
void TBackstageTabSheet::SetFrame(QWidget *frame)
{
    delete FFrame;
    FFrame = frame;
    if (frame) {
        frame->setParent(this);
        layout()->addWidget(frame);
        // Giving a widget a new parent hides it, so it has to be shown again.
        frame->show();
    }
}

TBackstageView::TBackstageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BackstageView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *listPanel = new QWidget(this);
    listPanel->setObjectName(QStringLiteral("BackstageList"));
    listPanel->setFixedWidth(160);
    listPanel->setAttribute(Qt::WA_StyledBackground);
    FListPanel = listPanel;
    FList = new QVBoxLayout(listPanel);
    FList->setContentsMargins(0, 8, 0, 8);
    FList->setSpacing(0);
    // From top to bottom the list holds the top buttons, the sheets, the other command buttons and
    // this stretch; AddTab and AddButton compute their positions from that order.
    FList->addStretch(1);
    layout->addWidget(listPanel);
    FPages = new QStackedWidget(this);
    layout->addWidget(FPages, 1);
    FListGroup = new QButtonGroup(this);
    // Only sheet buttons join the group, so checking one unchecks the previous sheet's button and
    // leaves the command buttons alone.
    FListGroup->setExclusive(true);
}

TBackstageView::~TBackstageView()
{
    OnTabChanged = nullptr;
    OnVisibleChanged = nullptr;
}

namespace {
QToolButton *NewListButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(32);
    // A click in the list leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

TBackstageTabSheet *TBackstageView::AddTab(const QString &caption)
{
    auto *sheet = new TBackstageTabSheet(caption, FPages);
    FPages->addWidget(sheet);
    auto *button = NewListButton(FList->parentWidget());
    button->setText(caption);
    button->setCheckable(true);
    // Set before the sheet can be activated, since IsTabVisible and SetActiveTab both go through
    // this button.
    sheet->FListButton = button;
    FListGroup->addButton(button);
    // The command buttons and the closing stretch stay below the sheets.
    FList->insertWidget(FTopButtons + FTabs.size(), button);
    connect(button, &QToolButton::clicked, this, [this, sheet] { SetActiveTab(sheet); });
    // Appended only now: the position above counts the sheets before this one (one top button and
    // two sheets give 3), while SetActiveTab below accepts only sheets already in FTabs.
    FTabs.append(sheet);
    if (!FActive)
        SetActiveTab(sheet);
    return sheet;
}

QToolButton *TBackstageView::AddButton(QAction *action, bool atTop)
{
    auto *button = NewListButton(FList->parentWidget());
    TActionList::ShowOn(button, action);
    if (atTop) {
        FList->insertWidget(FTopButtons, button);
        // Moves the place where AddTab inserts sheets down by one.
        ++FTopButtons;
    } else {
        FList->insertWidget(FList->count() - 1, button);
    }
    return button;
}

void TBackstageView::SetTabVisible(TBackstageTabSheet *sheet, bool visible)
{
    Q_ASSERT(FTabs.contains(sheet));
    // Hidden first, so that the search below passes over this sheet. If no other is visible, it
    // stays the active one.
    sheet->FListButton->setVisible(visible);
    if (visible || sheet != FActive)
        return;
    // The active sheet went away: the first visible one takes its place.
    for (TBackstageTabSheet *other : FTabs)
        if (IsTabVisible(other)) {
            SetActiveTab(other);
            return;
        }
}

bool TBackstageView::IsTabVisible(TBackstageTabSheet *sheet) const
{
    // Asks isHidden, not isVisible: the latter is false for every button while the view itself is
    // not on screen, and sheets could then not be activated before the first showing. The test of
    // FTabs comes first, so nullptr or a foreign sheet gives false without being touched.
    return FTabs.contains(sheet) && !sheet->FListButton->isHidden();
}

bool TBackstageView::SetActiveTab(TBackstageTabSheet *sheet)
{
    if (!IsTabVisible(sheet))
        return false;
    // Needed when the call does not come from a click. setChecked does not emit clicked, so this
    // does not call back into SetActiveTab.
    sheet->FListButton->setChecked(true);
    if (sheet == FActive)
        return true;
    // Sheet and page are switched before the event, so the handler finds the new state and may
    // itself activate another sheet.
    FActive = sheet;
    FPages->setCurrentWidget(sheet);
    if (OnTabChanged)
        OnTabChanged(sheet);
    return true;
}

void TBackstageView::showEvent(QShowEvent *event)
{
    // The list's look comes with its first showing: a style sheet makes every
    // button put into the list look up its rules at once, a cost the program
    // start would pay for a view it does not show.
    if (FListPanel->styleSheet().isEmpty())
        FListPanel->setStyleSheet(
            QStringLiteral("#BackstageList { background: #2b579a; }"
                           "#BackstageList QToolButton { color: white; background: transparent; border: none;"
                           " text-align: left; padding: 6px 18px; }"
                           "#BackstageList QToolButton:hover { background: #3c6cb4; }"
                           "#BackstageList QToolButton:checked { background: #1d3f73; font-weight: bold; }"
                           "#BackstageList QToolButton:disabled { color: #9fb3d6; }"));
    QWidget::showEvent(event);
}

void TBackstageView::ShowView()
{
    if (FViewVisible)
        return;
    // Set before the event, so that a ShowView called from the handler returns at once and a
    // HideView takes effect.
    FViewVisible = true;
    if (OnVisibleChanged)
        OnVisibleChanged(true);
}

void TBackstageView::HideView()
{
    if (!FViewVisible)
        return;
    FViewVisible = false;
    if (OnVisibleChanged)
        OnVisibleChanged(false);
}
