#include "KV.Viduzav.Design.Utils.h"

#include "Kestrane.Tools.Viduzav.Global.h"
#include "SmartComps.h"
#include "GnuGetTextEx.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString DesignPattern = QStringLiteral("*.minutes-design");

TSmartSingletonManager<TDesignTemplateLink> UserDesigns;
TSmartSingletonManager<TDesignTemplateLink> DefaultDesigns;
TSmartSingletonManager<TDesignTemplateLink> CompanyDesigns;

} // namespace

QString TDesignTemplateLink::Caption() const
{
    return QFileInfo(FFilename).completeBaseName();
}

TDesignTemplateLinkList &UserDesignFiles()
{
    return UserDesigns.Manager();
}

TDesignTemplateLinkList &DefaultDesignFiles()
{
    return DefaultDesigns.Manager();
}

TDesignTemplateLinkList &CompanyDesignFiles()
{
    return CompanyDesigns.Manager();
}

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

void ClearDesignFiles(TDesignTemplateLinkList &AList)
{
    AList.Clear();
}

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

QString DefaultDesignFolder()
{
    return KnownFolders::ProgramFolder() + QStringLiteral("designs");
}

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

void ScanUserDesignFiles()
{
    Rescan(UserDesignFiles(), UserDesignFolder());
}

void ScanDefaultDesignFiles()
{
    Rescan(DefaultDesignFiles(), DefaultDesignFolder());
}

void ScanCompanyDesignFiles()
{
    Rescan(CompanyDesignFiles(), CompanyDesignFolder());
}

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
