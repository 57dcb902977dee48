/*
 * Keeps the recently used documents and folders in backstage galleries and carries them to and
 * from ini-style storage. A recorded path goes through AddItem, which finds an existing entry by
 * its PathKey or makes a new one, moves it to the top and trims the list. Loading replays the
 * stored paths through the same AddItem from oldest to newest, so stored and freshly added entries
 * follow one set of rules. TIniAdapter lets both kinds of ini object serve the same LoadList and
 * StoreList. The galleries hold the whole state, so saving simply reads them back.
 */
#include "Kestrane.Tools.Viduzav.RibbonUtils.h"

#include "os/Registry.h"
#include "rtl/IniFiles.h"
#include "ui/BackstageGallery.h"

#include <QDir>
#include <QFileInfo>

namespace {

// These names are the stored format: a section holds the paths under "0", "1", …, their pins under
// "0Pinned", "1Pinned", …, and the number of entries under "Count". Renaming one leaves lists
// saved earlier unread.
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
    explicit TIniAdapter(TIni &ini) : FIni(ini) {}
    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const override
    {
        return FIni.ReadString(section, ident, defaultValue);
    }
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const override
    {
        return FIni.ReadInteger(section, ident, defaultValue);
    }
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const override
    {
        return FIni.ReadBool(section, ident, defaultValue);
    }
    // Defined only as the two specialisations below, because one wrapped class returns its idents
    // and the other fills a TStringList. Another TIni needs a specialisation of its own, or the
    // program does not link.
    QStringList ReadSection(const QString &section) const override;
    void WriteString(const QString &section, const QString &ident, const QString &value) override
    {
        FIni.WriteString(section, ident, value);
    }
    void WriteInteger(const QString &section, const QString &ident, int value) override
    {
        FIni.WriteInteger(section, ident, value);
    }
    void WriteBool(const QString &section, const QString &ident, bool value) override
    {
        FIni.WriteBool(section, ident, value);
    }
    void EraseSection(const QString &section) override { FIni.EraseSection(section); }

private:
    // Borrowed, not owned: the ini object must outlive the adapter.
    TIni &FIni;
};

template<>
QStringList TIniAdapter<TRegistryIniFile>::ReadSection(const QString &section) const
{
    return FIni.ReadSection(section);
}

template<>
QStringList TIniAdapter<TMemIniFile>::ReadSection(const QString &section) const
{
    TStringList idents;
    FIni.ReadSection(section, idents);
    QStringList result;
    for (int i = 0; i < idents.Count(); ++i)
        result.append(idents[i]);
    return result;
}

// One past the highest position the section stores a path under.
int StoredPositions(const TRecentDocumentsIni &iniFile, const QString &section)
{
    int result = 0;
    for (const QString &ident : iniFile.ReadSection(section)) {
        bool ok = false;
        const int position = ident.toInt(&ok);
        // toInt fails on "Count" and "0Pinned", so only path idents count: "0", "0Pinned", "2" and
        // "Count" give 3. INT_MAX is left out because the + 1 would overflow.
        if (ok && position >= 0 && position < INT_MAX)
            result = qMax(result, position + 1);
    }
    return result;
}

// The add-item rule: the item of the path moves to the top of the group,
// made when the group has none, and only the newest MaxItems stay.
void AddItem(TBackstageGallery *gallery, int group, const QString &path)
{
    const QString key = RibbonUtils::PathKey(path);
    int found = -1;
    for (int i = 0; i < gallery->ItemCount(group) && found < 0; ++i)
        if (RibbonUtils::PathKey(gallery->Item(group, i).Data.toString()) == key)
            found = i;
    gallery->BeginUpdate();
    if (found < 0) {
        TBackstageGalleryItem item;
        item.Caption = RibbonUtils::PathCaption(path);
        item.Description = RibbonUtils::PathDescription(path);
        item.Data = path;
        // Read from the gallery, so SetImageIndex has to run before items are added.
        item.ImageIndex = gallery->ImageIndex();
        gallery->AddItem(group, item);
        found = gallery->ItemCount(group) - 1;
    }
    // With A, B, C in the group, adding C finds 2 and gives C, A, B; a new D is appended at 3 and
    // gives D, A, B, C. The move must come before the trimming: in a full group the new item would
    // otherwise be the last one and be deleted itself.
    gallery->MoveItem(group, found, 0);
    // Pinned items go as well: the list keeps the newest, whatever they are.
    while (gallery->ItemCount(group) > TdxRibbonRecentDocumentsController::MaxItems)
        gallery->DeleteItem(group, gallery->ItemCount(group) - 1);
    gallery->EndUpdate();
}

void LoadList(TBackstageGallery *gallery, const TRecentDocumentsIni &iniFile, const QString &section)
{
    gallery->BeginUpdate();
    gallery->ClearItems(0);
    // A damaged count cannot make the load run through millions of positions
    // that were never stored: past the last stored one they all read as the
    // one empty path, which the position below them gives already.
    const int count = qMin(iniFile.ReadInteger(section, kCountIdent, 0), StoredPositions(iniFile, section) + 1);
    // Oldest first: each entry moves to the top, so entry 0 ends there.
    for (int i = count - 1; i >= 0; --i) {
        // With Count damaged to 1000000 and paths stored under 0 to 2, the loop visits 3, 2, 1, 0.
        // A zero or negative Count leaves the list empty.
        const QString position = QString::number(i);
        AddItem(gallery, 0, iniFile.ReadString(section, position, QString()));
        // The entry just read is at index 0 only until the next AddItem. When two positions name
        // the same file, the lower one is read later and its pin stays.
        gallery->SetPinned(0, 0, iniFile.ReadBool(section, position + kPinnedSuffix, false));
    }
    gallery->EndUpdate();
}

void StoreList(const TBackstageGallery *gallery, TRecentDocumentsIni &iniFile, const QString &section)
{
    // Without the erase, a list shrunk from five entries to three would leave "3" and "4" behind,
    // and StoredPositions would count them at the next load.
    iniFile.EraseSection(section);
    const int count = gallery->ItemCount(0);
    iniFile.WriteInteger(section, kCountIdent, count);
    for (int i = 0; i < count; ++i) {
        const TBackstageGalleryItem &item = gallery->Item(0, i);
        const QString position = QString::number(i);
        iniFile.WriteString(section, position, item.Data.toString());
        iniFile.WriteBool(section, position + kPinnedSuffix, item.Pinned);
    }
}

} // namespace

// ---- TRecentDocumentsController ---------------------------------------------------

void TRecentDocumentsController::LoadFromIni(const TRecentDocumentsIni &) {}

void TRecentDocumentsController::SaveToIni(TRecentDocumentsIni &) {}

void TRecentDocumentsController::Add(const QString &) {}

void TRecentDocumentsController::SetCurrentFileName(const QString &) {}

void TRecentDocumentsController::AddCurrentFileName(const QString &fileName)
{
    Add(fileName);
    SetCurrentFileName(fileName);
}

void TRecentDocumentsController::LoadFromIniFile(TRegistryIniFile &iniFile)
{
    LoadFromIni(TIniAdapter<TRegistryIniFile>(iniFile));
}

void TRecentDocumentsController::LoadFromIniFile(const QString &fileName)
{
    TMemIniFile ini(fileName);
    LoadFromIni(TIniAdapter<TMemIniFile>(ini));
}

void TRecentDocumentsController::SaveToIniFile(TRegistryIniFile &iniFile)
{
    // Named, unlike the temporary used for loading, since SaveToIni takes a non-const reference.
    TIniAdapter<TRegistryIniFile> adapter(iniFile);
    SaveToIni(adapter);
}

void TRecentDocumentsController::SaveToIniFile(const QString &fileName)
{
    TMemIniFile ini(fileName);
    TIniAdapter<TMemIniFile> adapter(ini);
    SaveToIni(adapter);
    // Comes last: both lists have to be in the ini object before the file is written.
    ini.UpdateFile();
}

// ---- TdxRibbonRecentDocumentsController ---------------------------------------------

TdxRibbonRecentDocumentsController::TdxRibbonRecentDocumentsController(TBackstageGallery *recentDocuments,
                                                                       TBackstageGallery *recentPaths,
                                                                       TBackstageGallery *currentFolder)
    : FCurrentFolder(currentFolder)
    , FRecentDocuments(recentDocuments)
    , FRecentPaths(recentPaths)
{
    FCurrentFolder->SetImageIndex(FolderImageIndex);
    FRecentPaths->SetImageIndex(FolderImageIndex);
    FRecentDocuments->SetImageIndex(DocumentImageIndex);
    // Loading, storing and Add address group 0, so it must exist before they run. The
    // current-folder gallery gets its group in SetCurrentFileName, after each clearing, when there
    // is a folder to show.
    FRecentDocuments->AddGroup(QString());
    FRecentPaths->AddGroup(QString());
}

void TdxRibbonRecentDocumentsController::LoadFromIni(const TRecentDocumentsIni &iniFile)
{
    LoadList(FRecentDocuments, iniFile, kRecentDocumentsSection);
    LoadList(FRecentPaths, iniFile, kRecentPathsSection);
}

void TdxRibbonRecentDocumentsController::SaveToIni(TRecentDocumentsIni &iniFile)
{
    StoreList(FRecentDocuments, iniFile, kRecentDocumentsSection);
    StoreList(FRecentPaths, iniFile, kRecentPathsSection);
}

void TdxRibbonRecentDocumentsController::Add(const QString &fileName)
{
    AddItem(FRecentDocuments, 0, fileName);
    // A folder-less name has no folder worth offering.
    const QString folder = RibbonUtils::FolderOf(fileName);
    if (!folder.isEmpty())
        AddItem(FRecentPaths, 0, folder);
}

void TdxRibbonRecentDocumentsController::SetCurrentFileName(const QString &fileName)
{
    FCurrentFolder->BeginUpdate();
    // Cleared before the folder is known, so a name without one leaves the gallery empty instead
    // of showing the previous document's folder.
    FCurrentFolder->Clear();
    const QString folder = RibbonUtils::FolderOf(fileName);
    if (!folder.isEmpty()) {
        const int group = FCurrentFolder->AddGroup(QString());
        AddItem(FCurrentFolder, group, folder);
    }
    FCurrentFolder->EndUpdate();
}

// ---- Paths ----------------------------------------------------------------------------

QString RibbonUtils::PathKey(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; "/a/../b/x.txt" then still gives
    // "/b/x.txt", but links stay unresolved. A relative path is taken from the working directory.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString RibbonUtils::FolderOf(const QString &fileName)
{
    const int slash = fileName.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    // "/docs/a.txt" gives "/docs". For "/a.txt" the slash is at 0 and left(0) would be empty,
    // which the callers read as no folder.
    return slash == 0 ? QStringLiteral("/") : fileName.left(slash);
}

QString RibbonUtils::PathCaption(const QString &path)
{
    QString thePath = path;
    // "/home/docs/" is cut to "/home/docs" and gives "docs". Stopping at one character keeps "/"
    // whole, and it becomes its own caption.
    while (thePath.size() > 1 && thePath.endsWith(u'/'))
        thePath.chop(1);
    const QString name = thePath.mid(thePath.lastIndexOf(u'/') + 1);
    return name.isEmpty() ? thePath : name;
}

QString RibbonUtils::PathDescription(const QString &path)
{
    // "/home/docs/a.txt" gives "home » docs » a.txt", without an empty part for the leading slash.
    // A path without parts, such as "/", comes back unchanged.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? path : parts.join(QStringLiteral(" » "));
}
