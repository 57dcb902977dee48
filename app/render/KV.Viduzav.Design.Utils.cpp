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

QString TDesignTemplateLink::Caption() const { return QFileInfo(FFilename).completeBaseName(); }

TDesignTemplateLinkList &UserDesignFiles() { return UserDesigns.Manager(); }

TDesignTemplateLinkList &DefaultDesignFiles() { return DefaultDesigns.Manager(); }

TDesignTemplateLinkList &CompanyDesignFiles() { return CompanyDesigns.Manager(); }

int ScanDesignFiles(TDesignTemplateLinkList &AList, const QString &AMask)
{
    const QFileInfo mask(AMask);
    const QDir folder = mask.dir();
    if (!folder.exists())
        return 0;
    // Sorted by name so that a scan gives the same list on every file system.
    const QFileInfoList files = folder.entryInfoList({mask.fileName()}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    int added = 0;
    for (const QFileInfo &file : files) {
        AList.Add(std::make_unique<TDesignTemplateLink>(folder.filePath(file.fileName())));
        ++added;
    }
    return added;
}

void ClearDesignFiles(TDesignTemplateLinkList &AList) { AList.Clear(); }

void FillDesignStrings(const TDesignTemplateLinkList &AList, TDesignStrings &AStrings)
{
    for (TDesignTemplateLink *link : AList)
        AStrings.append({link->Caption(), link});
}

int IndexOfDesignFile(const TDesignStrings &AStrings, const QString &AFileName)
{
    if (AStrings.isEmpty())
        return -1;
    for (int i = 0; i < AStrings.size(); ++i)
        if (AStrings.at(i).Link && AStrings.at(i).Link->Filename().compare(AFileName, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

QString UserDesignFolder()
{
    Q_ASSERT(KestraneMinutesDataModule); // the folders are the data module's
    return KestraneMinutesDataModule->GetLocalDataPath(QStringLiteral("designs"));
}

QString DefaultDesignFolder() { return KnownFolders::ProgramFolder() + QStringLiteral("designs"); }

QString CompanyDesignFolder()
{
    Q_ASSERT(KestraneMinutesDataModule);
    return KestraneMinutesDataModule->GetEnterprisePath(QStringLiteral("designs"));
}

namespace {

void Rescan(TDesignTemplateLinkList &AList, const QString &AFolder)
{
    ClearDesignFiles(AList);
    if (!AFolder.isEmpty())
        ScanDesignFiles(AList, QDir(AFolder).filePath(DesignPattern));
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
    std::stable_sort(strings.begin(), strings.end(), [](const TDesignString &a, const TDesignString &b) {
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    });
    return strings;
}

bool DesignTemplatesAvailable()
{
    if (UserDesignFiles().Count() > 0 || (DefaultDesignFiles().Count() > 0 && UseDefaultDesigns()) ||
        CompanyDesignFiles().Count() > 0)
        return true;
    MsgDlg(Translate(QStringLiteral(
               "Es sind keine Druckvorlagen vorhanden, legen Sie diese zuerst im Bereich \"Drucken\" an.")),
           mtInformation);
    return false;
}

std::unique_ptr<TMinutesDataRenderDesign> CreateDesignFromFile(const QString &AFileName)
{
    TGenericDesignTemplate loaded(-1);
    loaded.LoadFromFile(AFileName);
    const TMinutesDataRenderDesignClass *cls = DesignClassList()->GetByID(loaded.ID());
    if (!cls)
        throw Exception(Format(Translate(QStringLiteral("Das Druckdesign %d ist nicht bekannt.")), loaded.ID()));
    std::unique_ptr<TMinutesDataRenderDesign> design = cls->Create();
    design->Design()->Assign(&loaded);
    return design;
}

TRect DesignPageRect(const TPageHost *AHost)
{
    const int w = AHost->PageWidthTW() - AHost->MarginLeftTW() - AHost->MarginRightTW();
    const int h = AHost->PageHeightTW() - AHost->MarginTopTW() - AHost->MarginBottomTW();
    return TRect(0, 0, int(Round(TPageHost::TwipsToCm(w) * 100)), int(Round(TPageHost::TwipsToCm(h) * 100)));
}

void RenderPagePictures(TMinutesDataRenderDesign *ADesign, const TRect &APage, TPictureList &APictures)
{
    Q_ASSERT(ADesign && ADesign->Renderer()); // the caller binds the design to its renderer
    APictures.Clear();
    TRenderer *renderer = ADesign->Renderer();
    renderer->Clear();
    renderer->PreInitPageSize(APage);
    ADesign->DoInitRenderer();
    TKVMetaFile recorder;
    renderer->ReportRender(&recorder, APage, recorder.PixelsPerInch(), recorder.PixelsPerInch());
    for (int i = 0; i < renderer->PageCount(); ++i) {
        recorder.Clear();
        renderer->DrawReport(&recorder, i);
        APictures.Add(recorder.TakePicture(APage.Width(), APage.Height()));
    }
}

void RenderDesignPictures(TPageHost *AHost, TMinutesDataRenderDesign *ADesign, TPictureList &APictures)
{
    Q_ASSERT(ADesign && ADesign->Renderer()); // the caller binds the design to its renderer
    AHost->ClearBody();
    APictures.Clear();
    AHost->SetMargins(0, 0, 0, 0);
    const int widthTW = AHost->PageWidthTW();
    const int heightTW = AHost->PageHeightTW();
    const TRect page = DesignPageRect(AHost);
    RenderPagePictures(ADesign, page, APictures);
    for (int i = 0; i < APictures.Count(); ++i) {
        const TKVPagePicture *picture = APictures.Items(i);
        AHost->AppendImage([picture](QPainter *APainter, const QRectF &ATarget) { picture->Draw(APainter, ATarget); },
                           widthTW, heightTW);
    }
}
