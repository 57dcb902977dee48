/*
 * Offers blank documents and templates found in folders as tiles, and turns a click on a tile into
 * a new document at the owner. ShowPart leads to FillGallery, which does its work once and then
 * returns at once until InitPart or ChooseTemplateFolder clears FTemplatesChecked. FillGroup loads
 * each template file to draw its preview, and AddSubFolderGroups does the same for the folders
 * below the company's. Each tile carries a path and a kind number, and ItemClick hands just these
 * two to the owner, so clicks do nothing before InitPart.
 */
#include "Kestrane.Tools.Viduzav.Main.Frame.New.h"

#include "GnuGetTextEx.h"
#include "Kestrane.Tools.Viduzav.Backstage.OpenSave.h"
#include "Kestrane.Tools.Viduzav.Classes.Preview.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "SmartComps.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "rtl/Imaging.h"
#include "ui/BackstageTileGallery.h"
#include "ui/BackstageView.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sized by the preview constants; the three blank kinds share one such picture because they have
// no entries to draw.
QPixmap EmptyPicture()
{
    QPixmap picture(MinutesPreviewWidth, MinutesPreviewHeight);
    picture.fill(Qt::white);
    return picture;
}

// Without the data module the path is empty, which FillGallery takes as having no company folder.
QString CompanyPath() { return KestraneMinutesDataModule ? KestraneMinutesDataModule->GetEnterprisePath() : QString(); }

} // namespace

TFrameBackstageNew::TFrameBackstageNew(QWidget *parent)
    : QWidget(parent)
    , FExamplesFolder(KnownFolders::ProgramFolder() + QStringLiteral("templates/"))
{
    setObjectName(QStringLiteral("TFrameBackstageNew"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(24, 16, 24, 16);
    page->addWidget(BackstageHeading(QStringLiteral("Neu"), this));
    bvgcTemplates = new TBackstageTileGallery(this);
    bvgcTemplates->setObjectName(QStringLiteral("bvgcTemplates"));
    // The groups are added in the order of TGroup, because the enum values serve as group indexes
    // everywhere else. A group put in between would shift them.
    bvgcTemplates->AddGroup(Translate(QStringLiteral("Standardvorlagen")));
    bvgcTemplates->AddGroup(Translate(QStringLiteral("Beispielvorlagen")));
    bvgcTemplates->AddGroup(Translate(QStringLiteral("Eigene Vorlagen")), false);
    bvgcTemplates->AddGroup(Translate(QStringLiteral("Unternehmensvorlagen (Allgemein)")), false);
    bvgcTemplates->OnItemClick = [this](int group, int item) { ItemClick(group, item); };
    page->addWidget(bvgcTemplates, 1);
    btnTemplateFolder = new QPushButton(Translate(QStringLiteral("Vorlagenverzeichnis auswählen...")), this);
    btnTemplateFolder->setObjectName(QStringLiteral("btnTemplateFolder"));
    btnTemplateFolder->setEnabled(false);
    connect(btnTemplateFolder, &QPushButton::clicked, this, &TFrameBackstageNew::ChooseTemplateFolder);
    page->addWidget(btnTemplateFolder, 0, Qt::AlignLeft);
}

TFrameBackstageNew::~TFrameBackstageNew() = default;

// Clearing the flag makes the next ShowPart read the folders again, even if the gallery was filled
// for an earlier owner.
void TFrameBackstageNew::InitPart(IFormMainInterface *owner)
{
    FOwner = owner;
    FTemplatesChecked = false;
    btnTemplateFolder->setEnabled(true);
}

void TFrameBackstageNew::ShowPart() { FillGallery(); }

void TFrameBackstageNew::FillGallery()
{
    if (FTemplatesChecked)
        return;
    bvgcTemplates->BeginUpdate();
    // Both groups are hidden first, since FillGroup can only show a group, never hide it. A folder
    // without a readable template thus leaves its group hidden.
    bvgcTemplates->SetGroupVisible(dxTemplateGalleryPersonal, false);
    bvgcTemplates->SetGroupVisible(dxTemplateGalleryCompany, false);
    bvgcTemplates->ClearItems(dxTemplateGalleryDefault);
    // The kinds of document; only the minutes' name is translated.
    const QPixmap blank = EmptyPicture();
    // The number is the tile's Tag, which ItemClick passes on as the kind of document; the empty
    // data becomes an empty path.
    bvgcTemplates->AddItem(dxTemplateGalleryDefault, {Translate(QStringLiteral("Leeres Protokoll")), blank, 0, {}});
    bvgcTemplates->AddItem(dxTemplateGalleryDefault, {QStringLiteral("Leerer Auditbericht"), blank, 1, {}});
    bvgcTemplates->AddItem(dxTemplateGalleryDefault, {QStringLiteral("Leeres Scrum-Protokoll"), blank, 2, {}});
    // Drops the sub-folder groups of an earlier fill, from index 4 on. AddSubFolderGroups appends
    // new ones each time, so they would otherwise appear twice.
    bvgcTemplates->RemoveGroupsFrom(dxTemplateGalleryCompany + 1);
    FillGroup(dxTemplateGalleryExamples, FExamplesFolder);
    const QString personal = SettingsStore()->ReadString(Options::Section, Options::TemplatesPath, QString());
    // The test is needed because QDir takes an empty path as the current directory, whose files
    // would then be offered as personal templates.
    if (!personal.isEmpty())
        FillGroup(dxTemplateGalleryPersonal, personal);
    else
        bvgcTemplates->ClearItems(dxTemplateGalleryPersonal);
    const QString company = CompanyPath();
    bvgcTemplates->ClearItems(dxTemplateGalleryCompany);
    if (!company.isEmpty()) {
        FillGroup(dxTemplateGalleryCompany, company);
        // The company folder counts as seen from the start, so an entry that resolves back to it
        // gets no second group.
        QSet<QString> seen {QFileInfo(company).canonicalFilePath()};
        AddSubFolderGroups(company, QString(), 1, seen);
    }
    FTemplatesChecked = true;
    bvgcTemplates->EndUpdate();
}

// Replaces the group's items. All files of the first mask come before those of the second, each
// set in the order the file system returns them.
void TFrameBackstageNew::FillGroup(int group, const QString &folder)
{
    bvgcTemplates->ClearItems(group);
    const QDir dir(folder);
    for (const QString &mask : {QStringLiteral("*.mnkt"), QStringLiteral("*.mnktt")}) {
        for (const QFileInfo &file : dir.entryInfoList({mask}, QDir::Files | QDir::Readable, QDir::NoSort)) {
            // A new document for each file, so that nothing of one template shows in the preview
            // or caption of the next.
            TMinutesData document;
            try {
                document.LoadFromFile(file.absoluteFilePath());
            } catch (const std::exception &) {
                // A file that cannot be read is no template to offer.
                continue;
            }
            TBitmap preview;
            DrawMinutesPreview(document, preview);
            // Without a topic the file name serves, less its last suffix only: "team.v2.mnkt"
            // becomes "team.v2".
            const QString caption = document.Topic().isEmpty() ? file.completeBaseName() : document.Topic();
            bvgcTemplates->AddItem(group, {caption, QPixmap::fromImage(preview.Image()), 0, file.absoluteFilePath()});
            bvgcTemplates->SetGroupVisible(group, true);
        }
    }
}

// The first call has depth 1 and handles the direct sub-folders, so with MaxFolderDepth 8 folders
// down to the eighth level get a group and the call with depth 9 returns. A parent's group comes
// before those of its sub-folders.
void TFrameBackstageNew::AddSubFolderGroups(const QString &folder, const QString &label, int depth, QSet<QString> &seen)
{
    if (depth > MaxFolderDepth)
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        // A linked folder may lead back up or anywhere: only real folders
        // below the company's are offered, each once.
        if (entry.isSymLink())
            continue;
        // The canonical path is empty when the entry no longer exists, for instance when it was
        // removed after the listing.
        const QString canonical = entry.canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        // A folder "Sales" inside "North" is labelled "North / Sales"; the name goes down the
        // recursion as the next label.
        const QString name = label.isEmpty() ? entry.fileName() : label + QStringLiteral(" / ") + entry.fileName();
        const int group = bvgcTemplates->AddGroup(
            Translate(QStringLiteral("Unternehmensvorlagen")) + QStringLiteral(": ") + name, false);
        FillGroup(group, entry.absoluteFilePath());
        AddSubFolderGroups(entry.absoluteFilePath(), name, depth + 1, seen);
    }
}

void TFrameBackstageNew::ItemClick(int group, int item)
{
    if (!FOwner)
        return;
    // Path and kind are copied out of the tile first, so the reference into the gallery is not
    // used once NewDocument runs.
    const TBackstageTileItem &tile = bvgcTemplates->Item(group, item);
    const QString path = tile.Data.toString();
    const int kind = tile.Tag;
    // The backstage closes only when NewDocument reports success; otherwise the sheet stays open
    // for another choice.
    if (FOwner->NewDocument(path, kind))
        FOwner->GetBackstageView()->HideView();
}

void TFrameBackstageNew::ChooseTemplateFolder()
{
    // The stored folder goes into the dialog, and the same variable is stored afterwards.
    // Cancelling leaves both setting and gallery as they were.
    QString folder = SettingsStore()->ReadString(Options::Section, Options::TemplatesPath, QString());
    if (!SelectFolderDialog(folder, Translate(QStringLiteral("Vorlagenverzeichnis auswählen..."))))
        return;
    SettingsStore()->WriteString(Options::Section, Options::TemplatesPath, folder);
    // Must come before FillGallery, which would otherwise return without reading the new folder.
    FTemplatesChecked = false;
    FillGallery();
}
