/*
 * Builds one location panel and moves it between the pages of the open and the save-as sheet. The
 * constructor gives each sheet a page, fills the panel and places it on the open sheet; later
 * calls of ShowOn take it to the other page and back. The checked location button is the state
 * that counts: LocationClick derives the notebook's page from it, after a user's click as well as
 * after CheckLocation. Clicks in the galleries and on the browse button go out through the On...
 * callbacks, which are looked up at the moment of the click.
 */
#include "Kestrane.Tools.Viduzav.Backstage.OpenSave.h"

#include "GnuGetTextEx.h"
#include "ui/BackstageGallery.h"
#include "ui/BackstageView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The caption is the untranslated text, as it is translated here. A checkable button can also be
// unchecked by a click; being one of a choice comes only from the button group it joins later.
QToolButton *LocationButton(const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(Translate(caption));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(40);
    return button;
}

// A sheet's page: the location panel is put into its layout when the sheet
// becomes active.
QWidget *SheetPage(TBackstageTabSheet *sheet)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(BackstageHeading(sheet->Caption(), page));
    // ShowOn gets this page back through Frame() and adds the panel to its layout, so the page is
    // handed over with its box layout already set.
    sheet->SetFrame(page);
    return page;
}

} // namespace

// Expects the untranslated caption. With a 10 point font the heading gets 14 points; with a font
// of 13 pixels it gets qRound(18.2), so 18 pixels.
QLabel *BackstageHeading(const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(Translate(caption), parent);
    QFont font = label->font();
    // The program's font may be set in pixels, which leaves no point size
    // to scale; the heading grows in the unit the font has.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.4);
    else
        font.setPixelSize(qRound(font.pixelSize() * 1.4));
    label->setFont(font);
    return label;
}

QVBoxLayout *BackstageScrollPage(QScrollArea *area, int spacing)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette white = content->palette();
    white.setColor(QPalette::Window, Qt::white);
    content->setPalette(white);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(spacing);
    // The area takes ownership of the content here. Qt wants the content's layout in place before
    // this call; the caller can still add parts to the returned layout afterwards.
    area->setWidget(content);
    return layout;
}

// Both sheets must exist, as their pages are made at once. The panel starts as a child of the open
// page but outside its layout; the closing ShowOn puts it in.
TBackstageOpenSaveSheets::TBackstageOpenSaveSheets(TBackstageTabSheet *openSheet, TBackstageTabSheet *saveAsSheet,
                                                   QObject *parent)
    : QObject(parent)
    , FOpenSheet(openSheet)
    , FSaveAsSheet(saveAsSheet)
{
    QWidget *openPage = SheetPage(FOpenSheet);
    SheetPage(FSaveAsSheet);

    FLocationPanel = new QWidget(openPage);
    FLocationPanel->setObjectName(QStringLiteral("pnlLocations"));
    auto *panel = new QHBoxLayout(FLocationPanel);
    panel->setContentsMargins(0, 8, 0, 0);

    auto *locations = new QWidget(FLocationPanel);
    locations->setFixedWidth(260);
    auto *list = new QVBoxLayout(locations);
    list->setContentsMargins(0, 0, 0, 0);
    // The two buttons have different parents, so only this group, exclusive by default, makes
    // checking one uncheck the other.
    FLocations = new QButtonGroup(this);
    // The button has a container of its own, so that ShowOn can hide the location as a whole on
    // the save-as sheet.
    grpRecentDocuments = new QWidget(locations);
    auto *recentGroup = new QVBoxLayout(grpRecentDocuments);
    recentGroup->setContentsMargins(0, 0, 0, 0);
    bvlRecentDocuments = LocationButton(QStringLiteral("Zuletzt verwendete Protokolle"), grpRecentDocuments);
    recentGroup->addWidget(bvlRecentDocuments);
    list->addWidget(grpRecentDocuments);
    bvlComputer = LocationButton(QStringLiteral("Computer"), locations);
    list->addWidget(bvlComputer);
    list->addStretch(1);
    FLocations->addButton(bvlRecentDocuments);
    FLocations->addButton(bvlComputer);
    bvlRecentDocuments->setChecked(true);
    // buttonClicked reports clicks, not setChecked; code that checks a button has to call
    // LocationClick itself, as CheckLocation does.
    connect(FLocations, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *) { LocationClick(); });
    panel->addWidget(locations);

    nbOpen = new QStackedWidget(FLocationPanel);
    auto *recentPage = new QWidget(nbOpen);
    auto *recentLayout = new QVBoxLayout(recentPage);
    recentLayout->setContentsMargins(16, 0, 0, 0);
    recentLayout->addWidget(BackstageHeading(QStringLiteral("Zuletzt verwendete Protokolle"), recentPage));
    bvgcRecentDocuments = new TBackstageGallery(recentPage);
    bvgcRecentDocuments->setObjectName(QStringLiteral("bvgcRecentDocuments"));
    recentLayout->addWidget(bvgcRecentDocuments, 1);
    // The order of the addWidget calls sets the page numbers: this one becomes 0 and the folders
    // page 1, which LocationClick and NotebookPage rely on.
    nbOpen->addWidget(recentPage);

    auto *foldersPage = new QWidget(nbOpen);
    auto *folders = new QVBoxLayout(foldersPage);
    folders->setContentsMargins(16, 0, 0, 0);
    FCurrentFolderPane = new QWidget(foldersPage);
    auto *current = new QVBoxLayout(FCurrentFolderPane);
    current->setContentsMargins(0, 0, 0, 0);
    current->addWidget(BackstageHeading(QStringLiteral("Aktueller Ordner"), FCurrentFolderPane));
    bvgcCurrentFolder = new TBackstageGallery(FCurrentFolderPane);
    bvgcCurrentFolder->setObjectName(QStringLiteral("bvgcCurrentFolder"));
    bvgcCurrentFolder->setMaximumHeight(120);
    current->addWidget(bvgcCurrentFolder);
    folders->addWidget(FCurrentFolderPane);
    folders->addWidget(BackstageHeading(QStringLiteral("Zuletzt verwendete Ordner"), foldersPage));
    bvgcRecentPaths = new TBackstageGallery(foldersPage);
    bvgcRecentPaths->setObjectName(QStringLiteral("bvgcRecentPaths"));
    folders->addWidget(bvgcRecentPaths, 1);
    btnBrowse = new QToolButton(foldersPage);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(Translate(QStringLiteral("Durchsuchen")));
    btnBrowse->setMinimumSize(120, 40);
    connect(btnBrowse, &QToolButton::clicked, this, [this] {
        if (OnBrowseClick)
            OnBrowseClick();
    });
    folders->addWidget(btnBrowse, 0, Qt::AlignLeft);
    nbOpen->addWidget(foldersPage);
    panel->addWidget(nbOpen, 1);

    // The address of the callback is passed, not its value: the callbacks are still empty now and
    // may be assigned or replaced later.
    ConnectGallery(bvgcRecentDocuments, &OnRecentDocumentClick);
    ConnectGallery(bvgcCurrentFolder, &OnFolderClick);
    ConnectGallery(bvgcRecentPaths, &OnFolderClick);
    // Nothing watches the current folder's gallery, so this has to be called again after the
    // gallery is filled or emptied.
    UpdateCurrentFolderPane();
    // Comes last because ShowOn touches the group, both buttons and the notebook.
    ShowOn(FOpenSheet);
}

TBackstageOpenSaveSheets::~TBackstageOpenSaveSheets() = default;

// The handler points to a member of this object, so this object must live as long as the gallery
// reports clicks. Both folder galleries share OnFolderClick.
void TBackstageOpenSaveSheets::ConnectGallery(TBackstageGallery *gallery,
                                              const std::function<void(const QString &)> *handler)
{
    gallery->OnItemClick = [gallery, handler](int group, int item) {
        // The handler may refill the gallery: the path is taken first.
        const QString path = gallery->Group(group).Items.at(item).Data.toString();
        if (*handler)
            (*handler)(path);
    };
}

void TBackstageOpenSaveSheets::ShowOn(TBackstageTabSheet *sheet)
{
    Q_ASSERT(sheet == FOpenSheet || sheet == FSaveAsSheet); // the panel belongs to these two
    FSheet = sheet;
    QWidget *page = sheet->Frame();
    // The panel is made on the open sheet's page, so its parent alone does
    // not say that the page's layout holds it.
    if (page->layout()->indexOf(FLocationPanel) < 0) {
        // Changing the parent takes the panel out of the old page's layout and hides it, which is
        // why show() follows below.
        FLocationPanel->setParent(page);
        // Only a box layout's addWidget takes a stretch factor, hence the cast; the panel gets the
        // height the heading leaves.
        static_cast<QBoxLayout *>(page->layout())->addWidget(FLocationPanel, 1);
    }
    const bool recentShown = sheet == FOpenSheet;
    grpRecentDocuments->setVisible(recentShown);
    // On the save-as sheet this is false, so "Computer" becomes checked and page 1 shows. Back on
    // the open sheet "Computer" is still checked, so the result is false again and the folders
    // stay in view.
    CheckLocation(recentShown && !bvlComputer->isChecked());
    FLocationPanel->show();
}

void TBackstageOpenSaveSheets::UpdateCurrentFolderPane()
{
    FCurrentFolderPane->setVisible(bvgcCurrentFolder->GroupCount() > 0);
}

bool TBackstageOpenSaveSheets::RecentDocumentsChecked() const { return bvlRecentDocuments->isChecked(); }

void TBackstageOpenSaveSheets::CheckLocation(bool recentDocuments)
{
    (recentDocuments ? bvlRecentDocuments : bvlComputer)->setChecked(true);
    LocationClick();
}

int TBackstageOpenSaveSheets::NotebookPage() const { return nbOpen->currentIndex(); }

void TBackstageOpenSaveSheets::LocationClick() { nbOpen->setCurrentIndex(RecentDocumentsChecked() ? 0 : 1); }
