#include "Kestrane.Tools.Viduzav.RibbonUtils.h"

#include "os/Registry.h"
#include "rtl/IniFiles.h"
#include "ui/BackstageGallery.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kRecentDocumentsSection = QStringLiteral("RecentDocuments");
const QString kRecentPathsSection = QStringLiteral("RecentPaths");
const QString kCountIdent = QStringLiteral("Count");
const QString kPinnedSuffix = QStringLiteral("Pinned");

// The two ini-style objects of the program behind the one interface the
// lists use.
template<typename TIni>
class TIniAdapter : public TRecentDocumentsIni
{
public:
    explicit TIniAdapter(TIni &AIni) : FIni(AIni) {}
    QString ReadString(const QString &ASection, const QString &AIdent, const QString &ADefault) const override
    {
        return FIni.ReadString(ASection, AIdent, ADefault);
    }
    int ReadInteger(const QString &ASection, const QString &AIdent, int ADefault) const override
    {
        return FIni.ReadInteger(ASection, AIdent, ADefault);
    }
    bool ReadBool(const QString &ASection, const QString &AIdent, bool ADefault) const override
    {
        return FIni.ReadBool(ASection, AIdent, ADefault);
    }
    QStringList ReadSection(const QString &ASection) const override;
    void WriteString(const QString &ASection, const QString &AIdent, const QString &AValue) override
    {
        FIni.WriteString(ASection, AIdent, AValue);
    }
    void WriteInteger(const QString &ASection, const QString &AIdent, int AValue) override
    {
        FIni.WriteInteger(ASection, AIdent, AValue);
    }
    void WriteBool(const QString &ASection, const QString &AIdent, bool AValue) override
    {
        FIni.WriteBool(ASection, AIdent, AValue);
    }
    void EraseSection(const QString &ASection) override { FIni.EraseSection(ASection); }

private:
    TIni &FIni;
};

template<>
QStringList TIniAdapter<TRegistryIniFile>::ReadSection(const QString &ASection) const
{
    return FIni.ReadSection(ASection);
}

template<>
QStringList TIniAdapter<TMemIniFile>::ReadSection(const QString &ASection) const
{
    TStringList idents;
    FIni.ReadSection(ASection, idents);
    QStringList result;
    for (int i = 0; i < idents.Count(); ++i)
        result.append(idents[i]);
    return result;
}

// One past the highest position the section stores a path under.
int StoredPositions(const TRecentDocumentsIni &AIniFile, const QString &ASection)
{
    int result = 0;
    for (const QString &ident : AIniFile.ReadSection(ASection)) {
        bool ok = false;
        const int position = ident.toInt(&ok);
        if (ok && position >= 0 && position < INT_MAX)
            result = qMax(result, position + 1);
    }
    return result;
}

// The add-item rule: the item of the path moves to the top of the group,
// made when the group has none, and only the newest MaxItems stay.
void AddItem(TBackstageGallery *AGallery, int AGroup, const QString &APath)
{
    const QString key = RibbonUtils::PathKey(APath);
    int found = -1;
    for (int i = 0; i < AGallery->ItemCount(AGroup) && found < 0; ++i)
        if (RibbonUtils::PathKey(AGallery->Item(AGroup, i).Data.toString()) == key)
            found = i;
    AGallery->BeginUpdate();
    if (found < 0) {
        TBackstageGalleryItem item;
        item.Caption = RibbonUtils::PathCaption(APath);
        item.Description = RibbonUtils::PathDescription(APath);
        item.Data = APath;
        item.ImageIndex = AGallery->ImageIndex();
        AGallery->AddItem(AGroup, item);
        found = AGallery->ItemCount(AGroup) - 1;
    }
    AGallery->MoveItem(AGroup, found, 0);
    // Pinned items go as well: the list keeps the newest, whatever they are.
    while (AGallery->ItemCount(AGroup) > TdxRibbonRecentDocumentsController::MaxItems)
        AGallery->DeleteItem(AGroup, AGallery->ItemCount(AGroup) - 1);
    AGallery->EndUpdate();
}

void LoadList(TBackstageGallery *AGallery, const TRecentDocumentsIni &AIniFile, const QString &ASection)
{
    AGallery->BeginUpdate();
    AGallery->ClearItems(0);
    // A damaged count cannot make the load run through millions of positions
    // that were never stored: past the last stored one they all read as the
    // one empty path, which the position below them gives already.
    const int count = qMin(AIniFile.ReadInteger(ASection, kCountIdent, 0), StoredPositions(AIniFile, ASection) + 1);
    // Oldest first: each entry moves to the top, so entry 0 ends there.
    for (int i = count - 1; i >= 0; --i) {
        const QString position = QString::number(i);
        AddItem(AGallery, 0, AIniFile.ReadString(ASection, position, QString()));
        AGallery->SetPinned(0, 0, AIniFile.ReadBool(ASection, position + kPinnedSuffix, false));
    }
    AGallery->EndUpdate();
}

void StoreList(const TBackstageGallery *AGallery, TRecentDocumentsIni &AIniFile, const QString &ASection)
{
    AIniFile.EraseSection(ASection);
    const int count = AGallery->ItemCount(0);
    AIniFile.WriteInteger(ASection, kCountIdent, count);
    for (int i = 0; i < count; ++i) {
        const TBackstageGalleryItem &item = AGallery->Item(0, i);
        const QString position = QString::number(i);
        AIniFile.WriteString(ASection, position, item.Data.toString());
        AIniFile.WriteBool(ASection, position + kPinnedSuffix, item.Pinned);
    }
}

} // namespace

// ---- TRecentDocumentsController ---------------------------------------------------

void TRecentDocumentsController::LoadFromIni(const TRecentDocumentsIni &) {}

void TRecentDocumentsController::SaveToIni(TRecentDocumentsIni &) {}

void TRecentDocumentsController::Add(const QString &) {}

void TRecentDocumentsController::SetCurrentFileName(const QString &) {}

void TRecentDocumentsController::AddCurrentFileName(const QString &AFileName)
{
    Add(AFileName);
    SetCurrentFileName(AFileName);
}

void TRecentDocumentsController::LoadFromIniFile(TRegistryIniFile &AIniFile)
{
    LoadFromIni(TIniAdapter<TRegistryIniFile>(AIniFile));
}

void TRecentDocumentsController::LoadFromIniFile(const QString &AFileName)
{
    TMemIniFile ini(AFileName);
    LoadFromIni(TIniAdapter<TMemIniFile>(ini));
}

void TRecentDocumentsController::SaveToIniFile(TRegistryIniFile &AIniFile)
{
    TIniAdapter<TRegistryIniFile> adapter(AIniFile);
    SaveToIni(adapter);
}

void TRecentDocumentsController::SaveToIniFile(const QString &AFileName)
{
    TMemIniFile ini(AFileName);
    TIniAdapter<TMemIniFile> adapter(ini);
    SaveToIni(adapter);
    ini.UpdateFile();
}

// ---- TdxRibbonRecentDocumentsController ---------------------------------------------

TdxRibbonRecentDocumentsController::TdxRibbonRecentDocumentsController(TBackstageGallery *ARecentDocuments,
                                                                       TBackstageGallery *ARecentPaths,
                                                                       TBackstageGallery *ACurrentFolder)
    : FCurrentFolder(ACurrentFolder)
    , FRecentDocuments(ARecentDocuments)
    , FRecentPaths(ARecentPaths)
{
    FCurrentFolder->SetImageIndex(FolderImageIndex);
    FRecentPaths->SetImageIndex(FolderImageIndex);
    FRecentDocuments->SetImageIndex(DocumentImageIndex);
    FRecentDocuments->AddGroup(QString());
    FRecentPaths->AddGroup(QString());
}

void TdxRibbonRecentDocumentsController::LoadFromIni(const TRecentDocumentsIni &AIniFile)
{
    LoadList(FRecentDocuments, AIniFile, kRecentDocumentsSection);
    LoadList(FRecentPaths, AIniFile, kRecentPathsSection);
}

void TdxRibbonRecentDocumentsController::SaveToIni(TRecentDocumentsIni &AIniFile)
{
    StoreList(FRecentDocuments, AIniFile, kRecentDocumentsSection);
    StoreList(FRecentPaths, AIniFile, kRecentPathsSection);
}

void TdxRibbonRecentDocumentsController::Add(const QString &AFileName)
{
    AddItem(FRecentDocuments, 0, AFileName);
    // A folder-less name has no folder worth offering.
    const QString folder = RibbonUtils::FolderOf(AFileName);
    if (!folder.isEmpty())
        AddItem(FRecentPaths, 0, folder);
}

void TdxRibbonRecentDocumentsController::SetCurrentFileName(const QString &AFileName)
{
    FCurrentFolder->BeginUpdate();
    FCurrentFolder->Clear();
    const QString folder = RibbonUtils::FolderOf(AFileName);
    if (!folder.isEmpty()) {
        const int group = FCurrentFolder->AddGroup(QString());
        AddItem(FCurrentFolder, group, folder);
    }
    FCurrentFolder->EndUpdate();
}

// ---- Paths ----------------------------------------------------------------------------

QString RibbonUtils::PathKey(const QString &APath)
{
    if (APath.isEmpty())
        return QString();
    const QFileInfo info(APath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString RibbonUtils::FolderOf(const QString &AFileName)
{
    const int slash = AFileName.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : AFileName.left(slash);
}

QString RibbonUtils::PathCaption(const QString &APath)
{
    QString path = APath;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    return name.isEmpty() ? path : name;
}

QString RibbonUtils::PathDescription(const QString &APath)
{
    const QStringList parts = APath.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? APath : parts.join(QStringLiteral(" » "));
}
