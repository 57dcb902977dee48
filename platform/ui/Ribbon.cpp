/*
 * Builds a ribbon from a tab bar and a stack of pages, with a quick access bar and a document name
 * above them. The index of a tab in FTabs is also its index in the tab bar, and most lookups here
 * rely on that. A change of the current tab, by mouse, key tip or SetActiveTab, arrives at the
 * handler of currentChanged, which builds the page if needed, shows it, refits the height and then
 * reports it. Page content is built lazily, by the function given to SetContent. Whether the
 * groups show depends on both the minimized state and there being a visible active tab.
 */
#include "ui/Ribbon.h"

#include "ui/RibbonGroup.h"
#include "ui/RibbonTabLayout.h"
#include "ui/UISuiteStrings.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TRibbonTab::TRibbonTab(const QString &caption, const QString &keyTip, QWidget *parent)
    : QWidget(parent)
    , FCaption(caption)
    , FKeyTip(keyTip)
{
    // AddGroup casts the layout back to this type, so it must not be replaced by another.
    auto *layout = new TRibbonTabLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
}

TRibbonGroup *TRibbonTab::AddGroup(const QString &caption)
{
    QFrame *line = nullptr;
    // The line goes before a group, and the first group has none: three groups get two lines.
    if (!FGroups.isEmpty()) {
        line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
    }
    auto *group = new TRibbonGroup(caption, this);
    static_cast<TRibbonTabLayout *>(layout())->AddGroup(line, group);
    FGroups.append(group);
    return group;
}

// Asking for the groups counts as showing the tab: content still waiting to be built is built
// here.
const QList<TRibbonGroup *> &TRibbonTab::Groups()
{
    EnsureContent();
    return FGroups;
}

void TRibbonTab::SetContent(std::function<void(TRibbonTab *)> build)
{
    FBuild = std::move(build);
    // A tab that was already shown will not be activated again just for this, so its content is
    // built right away.
    if (FShown)
        EnsureContent();
}

void TRibbonTab::EnsureContent()
{
    // Set even when there is nothing to build yet, so that a later SetContent knows the tab is
    // already waiting for it.
    FShown = true;
    if (!FBuild)
        return;
    // Taken first: a build that asks for the groups must not start again.
    const std::function<void(TRibbonTab *)> build = std::move(FBuild);
    // A moved-from function may still hold something, so it is emptied explicitly; this is what
    // makes a build run only once.
    FBuild = nullptr;
    build(this);
}

TRibbon::TRibbon(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ribbon"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(2, 0, 2, 0);
    FQuickAccess = new QToolBar(this);
    FQuickAccess->setIconSize(QSize(16, 16));
    FQuickAccess->setFocusPolicy(Qt::NoFocus);
    top->addWidget(FQuickAccess);
    FDocumentName = new QLabel(this);
    FDocumentName->setAlignment(Qt::AlignCenter);
    top->addWidget(FDocumentName, 1);
    outer->addLayout(top);

    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    FApplicationButton = new QToolButton(this);
    FApplicationButton->setObjectName(QStringLiteral("RibbonApplicationButton"));
    FApplicationButton->setFocusPolicy(Qt::NoFocus);
    FApplicationButton->setAutoRaise(false);
    FApplicationButton->setStyleSheet(QStringLiteral(
        "QToolButton { background: #2b579a; color: white; border: none; padding: 3px 14px; font-weight: bold; }"
        "QToolButton:hover { background: #3c6cb4; }"));
    connect(FApplicationButton, &QToolButton::clicked, this, [this] {
        if (OnApplicationButtonClick)
            OnApplicationButtonClick();
    });
    tabRow->addWidget(FApplicationButton);
    FTabBar = new QTabBar(this);
    FTabBar->setDrawBase(false);
    FTabBar->setFocusPolicy(Qt::NoFocus);
    FTabBar->setExpanding(false);
    // Double-clicks and context menu requests on the bar are handled in eventFilter.
    FTabBar->installEventFilter(this);
    tabRow->addWidget(FTabBar);
    tabRow->addStretch(1);
    outer->addLayout(tabRow);

    // Created without a parent, since setWidget below hands it over to the scroll area.
    FPages = new QStackedWidget;
    // A window narrower than the groups scrolls them rather than cutting
    // their captions.
    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("RibbonScroller"));
    scroller->setFrameShape(QFrame::StyledPanel);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // FitScroller shows it
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidget(FPages);
    FScroller = scroller;
    outer->addWidget(scroller);

    connect(FTabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0 || index >= FTabs.size())
            return;
        // The content comes before FitScroller, which measures the pages and would otherwise work
        // from an unbuilt one.
        FTabs[index]->EnsureContent();
        FPages->setCurrentWidget(FTabs[index]);
        FitScroller();
        if (OnTabChanged)
            OnTabChanged(FTabs[index]);
    });
}

TRibbon::~TRibbon()
{
    // The tab bar would report tab changes while its tabs go away.
    OnTabChanged = nullptr;
}

TRibbonTab *TRibbon::AddTab(const QString &caption, const QString &keyTip)
{
    auto *tab = new TRibbonTab(caption, keyTip, FPages);
    // The list and the stack are filled before the bar: adding the first tab makes it current, and
    // the handler of currentChanged then looks up the tab and its page at once.
    FTabs.append(tab);
    FPages->addWidget(tab);
    FTabBar->addTab(caption);
    UpdateKeyTips();
    return tab;
}

int TRibbon::IndexOf(TRibbonTab *tab) const { return FTabs.indexOf(tab); }

void TRibbon::SetTabVisible(TRibbonTab *tab, bool visible)
{
    const int index = IndexOf(tab);
    Q_ASSERT(index >= 0); // only tabs of this ribbon are handed in
    FTabBar->setTabVisible(index, visible);
    // Hiding the active tab moves the bar to another one by itself; when
    // no visible tab is left the groups must go as well.
    UpdateGroupsVisible();
}

void TRibbon::UpdateGroupsVisible() { FScroller->setVisible(ActiveTab() != nullptr && !FMinimized); }

void TRibbon::SetMinimized(bool minimized)
{
    FMinimized = minimized;
    UpdateGroupsVisible();
}

// The menu is made afresh for each request, so its text and check mark match the current state;
// the caller owns it.
std::unique_ptr<QMenu> TRibbon::CreateContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    const QString text = UISuiteStrings::Text(FMinimized ? QStringLiteral("dxSBAR_RIBBON_RESTORERIBBON")
                                                         : QStringLiteral("dxSBAR_RIBBON_MINIMIZERIBBON"));
    QAction *toggle = menu->addAction(text);
    toggle->setCheckable(true);
    toggle->setChecked(FMinimized);
    connect(toggle, &QAction::triggered, this, [this] { SetMinimized(!FMinimized); });
    return menu;
}

bool TRibbon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FTabBar) {
        if (event->type() == QEvent::ContextMenu) {
            const std::unique_ptr<QMenu> menu = CreateContextMenu();
            // exec returns only once the menu has closed, so the menu outlives the choice made in
            // it.
            menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        // The first click of the pair has already reached the bar, so a double-click on another
        // tab activates that tab as well as toggling the groups.
        if (event->type() == QEvent::MouseButtonDblClick) {
            SetMinimized(!FMinimized);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TRibbon::showEvent(QShowEvent *event)
{
    UpdateSuiteTexts();
    QWidget::showEvent(event);
}

void TRibbon::UpdateSuiteTexts()
{
    // The quick access bar's button for the commands that do not fit.
    if (auto *more = FQuickAccess->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setToolTip(UISuiteStrings::Text(QStringLiteral("dxSBAR_MOREBUTTONS")));
}

bool TRibbon::IsTabVisible(TRibbonTab *tab) const
{
    const int index = IndexOf(tab);
    // A null tab or one of another ribbon is not in the list, gets index -1 and counts as not
    // visible.
    return index >= 0 && FTabBar->isTabVisible(index);
}

TRibbonTab *TRibbon::ActiveTab() const
{
    const int index = FTabBar->currentIndex();
    // When the last visible tab is hidden the bar may still report it as current, so visibility is
    // checked as well.
    if (index < 0 || !FTabBar->isTabVisible(index))
        return nullptr;
    return FTabs[index];
}

// True means the tab is active now, not that it changed: for a tab that was already active the bar
// sends no signal and OnTabChanged does not run.
bool TRibbon::SetActiveTab(TRibbonTab *tab)
{
    if (!IsTabVisible(tab))
        return false;
    FTabBar->setCurrentIndex(IndexOf(tab));
    return true;
}

void TRibbon::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitScroller();
}

void TRibbon::FitScroller()
{
    // As high as the groups, plus the bar when they do not fit across even
    // without the groups that give way.
    const int content = FPages->sizeHint().height();
    // One pixel too many is tolerated: in a viewport 800 wide, pages that need 801 do not scroll
    // and pages that need 802 do.
    const bool scrolls = FPages->minimumSizeHint().width() > FScroller->viewport()->width() + 1;
    const int bar = scrolls ? FScroller->horizontalScrollBar()->sizeHint().height() : 0;
    // Decided here and not by the scroll area, which shows its bar only after
    // a round of queued events: the bar would be painted twice as the window
    // first appears.
    FScroller->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The frame counts at top and bottom: content of 90, a bar of 14 and a frame of 1 make 90 + 14
    // + 2 = 106.
    FScroller->setFixedHeight(content + bar + 2 * FScroller->frameWidth());
}

void TRibbon::SetApplicationButton(const QString &caption, const QString &keyTip)
{
    FApplicationButton->setText(caption);
    FApplicationKeyTip = keyTip;
    UpdateKeyTips();
}

void TRibbon::SetDocumentName(const QString &name) { FDocumentName->setText(name); }

QString TRibbon::DocumentName() const { return FDocumentName->text(); }

void TRibbon::UpdateKeyTips()
{
    // The old shortcuts must go first: two with the same keys in one window are ambiguous to Qt,
    // and neither would send activated.
    qDeleteAll(FKeyTipShortcuts);
    FKeyTipShortcuts.clear();
    QWidget *scope = this;
    auto add = [&](const QString &keyTip, std::function<void()> run) {
        if (keyTip.isEmpty())
            return;
        // A key tip of H answers to Alt+H, wherever the focus is within the ribbon's window.
        auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + keyTip), scope);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
        FKeyTipShortcuts.append(shortcut);
    };
    // Goes through click(), so the key takes the same path to OnApplicationButtonClick as the
    // mouse.
    add(FApplicationKeyTip, [this] { FApplicationButton->click(); });
    // Hidden tabs get a shortcut too, but SetActiveTab refuses them, so the key has no effect
    // until the tab is visible again.
    for (TRibbonTab *tab : FTabs)
        add(tab->KeyTip(), [this, tab] { SetActiveTab(tab); });
    for (int i = 0; i < FTabs.size(); ++i)
        FTabBar->setTabToolTip(i, FTabs[i]->KeyTip());
}
