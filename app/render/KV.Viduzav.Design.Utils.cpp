/*
 * Keeps the program-wide lists of design files, merges them into a sorted choice, creates designs
 * from files and records their pages as pictures. The scan functions must run before the lists are
 * offered, because the choosing functions read them as they stand. For a preview,
 * RenderDesignPictures takes the page size from the host, RenderPagePictures lays out and records,
 * and the host receives functions that draw the recorded pictures.
 */
#include "KV.Viduzav.Design.Utils.h"

#include "GnuGetTextEx.h"
#include "Kestrane.Graphics.Metafile.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "SmartComps.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "pagehost/PageHost.h"
#include "rtl/FormatSettings.h"
#include "rtl/KVMath.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString DesignPattern = QStringLiteral("*.minutes-design");

TSmartSingletonManager<TDesignTemplateLink> UserDesigns;
TSmartSingletonManager<TDesignTemplateLink> DefaultDesigns;
TSmartSingletonManager<TDesignTemplateLink> CompanyDesigns;

} // namespace

// Only the last extension is cut, so "Brief.2.minutes-design" gives "Brief.2".
QString TDesignTemplateLink::Caption() const { return QFileInfo(FFilename).completeBaseName(); }

TDesignTemplateLinkList &UserDesignFiles() { return UserDesigns.Manager(); }

TDesignTemplateLinkList &DefaultDesignFiles() { return DefaultDesigns.Manager(); }

TDesignTemplateLinkList &CompanyDesignFiles() { return CompanyDesigns.Manager(); }

// Links are appended without a check for duplicates, so scanning a folder twice lists its files
// twice unless the list is cleared in between.
int ScanDesignFiles(TDesignTemplateLinkList &list, const QString &mask)
{
    const QFileInfo pattern(mask);
    const QDir folder = pattern.dir();
    if (!folder.exists())
        return 0;
    // Sorted by name so that a scan gives the same list on every file system.
    const QFileInfoList files =
        folder.entryInfoList({pattern.fileName()}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    int added = 0;
    for (const QFileInfo &file : files) {
        list.Add(std::make_unique<TDesignTemplateLink>(folder.filePath(file.fileName())));
        ++added;
    }
    return added;
}

void ClearDesignFiles(TDesignTemplateLinkList &list) { list.Clear(); }

void FillDesignStrings(const TDesignTemplateLinkList &list, TDesignStrings &strings)
{
    // The lines point at links the list owns. Clearing or rescanning the list leaves them
    // dangling, so they have to be built again afterwards.
    for (TDesignTemplateLink *link : list)
        strings.append({link->Caption(), link});
}

int IndexOfDesignFile(const TDesignStrings &strings, const QString &fileName)
{
    if (strings.isEmpty())
        return -1;
    for (int i = 0; i < strings.size(); ++i)
        if (strings.at(i).Link && strings.at(i).Link->Filename().compare(fileName, Qt::CaseInsensitive) == 0)
            return i;
    // A missing file falls back to the first line, so a caller cannot tell this result from a
    // match at 0.
    return 0;
}

QString UserDesignFolder()
{
    Q_ASSERT(KestraneMinutesDataModule); // the folders are the data module's
    return KestraneMinutesDataModule->GetLocalDataPath(QStringLiteral("designs"));
}

// No separator is inserted, so the program folder has to end with one.
QString DefaultDesignFolder() { return KnownFolders::ProgramFolder() + QStringLiteral("designs"); }

QString CompanyDesignFolder()
{
    Q_ASSERT(KestraneMinutesDataModule);
    return KestraneMinutesDataModule->GetEnterprisePath(QStringLiteral("designs"));
}

namespace {

void Rescan(TDesignTemplateLinkList &list, const QString &folder)
{
    ClearDesignFiles(list);
    // An empty path would make QDir mean the current directory and list whatever designs lie
    // there.
    if (!folder.isEmpty())
        ScanDesignFiles(list, QDir(folder).filePath(DesignPattern));
}

} // namespace

void ScanUserDesignFiles() { Rescan(UserDesignFiles(), UserDesignFolder()); }

void ScanDefaultDesignFiles() { Rescan(DefaultDesignFiles(), DefaultDesignFolder()); }

void ScanCompanyDesignFiles() { Rescan(CompanyDesignFiles(), CompanyDesignFolder()); }

bool UseDefaultDesigns()
{
    return SettingsStore()->ReadBool(Options::Section, Options::PrintDefaultTemplatesUse,
                                     Options::PrintDefaultTemplatesUseDefault);
}

TDesignStrings OfferedDesignStrings()
{
    TDesignStrings strings;
    FillDesignStrings(UserDesignFiles(), strings);
    if (UseDefaultDesigns())
        FillDesignStrings(DefaultDesignFiles(), strings);
    FillDesignStrings(CompanyDesignFiles(), strings);
    // The sort is stable, so captions that differ only in case, or not at all, keep the order
    // user, default, company.
    std::stable_sort(strings.begin(), strings.end(), [](const TDesignString &a, const TDesignString &b) {
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    });
    return strings;
}

bool DesignTemplatesAvailable()
{
    // Default designs count only while the setting offers them, in step with OfferedDesignStrings.
    if (UserDesignFiles().Count() > 0 || (DefaultDesignFiles().Count() > 0 && UseDefaultDesigns()) ||
        CompanyDesignFiles().Count() > 0)
        return true;
    MsgDlg(Translate(QStringLiteral(
               "Es sind keine Druckvorlagen vorhanden, legen Sie diese zuerst im Bereich \"Drucken\" an.")),
           mtInformation);
    return false;
}

const TMinutesDataRenderDesignClass *RegisteredDesignClass(int designID)
{
    const TMinutesDataRenderDesignClass *cls = DesignClassList()->GetByID(designID);
    if (!cls)
        throw Exception(Format(Translate(QStringLiteral("Das Druckdesign %d ist nicht bekannt.")), designID));
    return cls;
}

std::unique_ptr<TMinutesDataRenderDesign> CreateDesignFromFile(const QString &fileName)
{
    // The template is loaded on its own first, because the ID read from the file decides which
    // design class to create.
    TGenericDesignTemplate loaded(-1);
    loaded.LoadFromFile(fileName);
    std::unique_ptr<TMinutesDataRenderDesign> design = RegisteredDesignClass(loaded.ID())->Create();
    design->Design()->Assign(&loaded);
    return design;
}

TRect DesignPageRect(const TPageHost *host)
{
    // On a page 11906 twips wide with side margins of 1134 each, 9638 twips remain, which is 17.0
    // cm and gives a width of 1700.
    const int w = host->PageWidthTW() - host->MarginLeftTW() - host->MarginRightTW();
    const int h = host->PageHeightTW() - host->MarginTopTW() - host->MarginBottomTW();
    return TRect(0, 0, int(Round(TPageHost::TwipsToCm(w) * 100)), int(Round(TPageHost::TwipsToCm(h) * 100)));
}

void RenderPagePictures(TMinutesDataRenderDesign *design, const TRect &page, TPictureList &pictures)
{
    Q_ASSERT(design && design->Renderer()); // the caller binds the design to its renderer
    pictures.Clear();
    TRenderer *renderer = design->Renderer();
    // The old report is cleared and the page size set before the design builds, since a design may
    // place its items by the page width.
    renderer->Clear();
    renderer->PreInitPageSize(page);
    design->DoInitRenderer();
    TKVMetaFile recorder;
    // Layout has to come before PageCount is read. It measures on the same recorder that later
    // draws the pages, so both work at one resolution.
    renderer->ReportRender(&recorder, page, recorder.PixelsPerInch(), recorder.PixelsPerInch());
    for (int i = 0; i < renderer->PageCount(); ++i) {
        // Without this the picture of a page would also hold the pages before it.
        recorder.Clear();
        renderer->DrawReport(&recorder, i);
        pictures.Add(recorder.TakePicture(page.Width(), page.Height()));
    }
}

void RenderDesignPictures(TPageHost *host, TMinutesDataRenderDesign *design, TPictureList &pictures)
{
    Q_ASSERT(design && design->Renderer()); // the caller binds the design to its renderer
    // The host's draw functions point at the old pictures, so the host is emptied before the list.
    host->ClearBody();
    pictures.Clear();
    host->SetMargins(0, 0, 0, 0);
    // Measured after the margins are set to 0, so the rectangle covers the whole sheet and each
    // image fills one page.
    const int widthTW = host->PageWidthTW();
    const int heightTW = host->PageHeightTW();
    const TRect page = DesignPageRect(host);
    RenderPagePictures(design, page, pictures);
    for (int i = 0; i < pictures.Count(); ++i) {
        const TKVPagePicture *picture = pictures.Items(i);
        // The function keeps a bare pointer, so the list must not be cleared while the host can
        // still paint.
        host->AppendImage([picture](QPainter *painter, const QRectF &target) { picture->Draw(painter, target); },
                          widthTW, heightTW);
    }
}
