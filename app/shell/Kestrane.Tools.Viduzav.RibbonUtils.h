#pragma once

#include <QString>
#include <QStringList>

class TBackstageGallery;
class TRegistryIniFile;

// What the recent lists need of an ini-style settings object: the settings
// store and a plain ini file both serve through it.
class TRecentDocumentsIni
{
public:
    virtual ~TRecentDocumentsIni() = default;
    virtual QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const = 0;
    virtual int ReadInteger(const QString &section, const QString &ident, int defaultValue) const = 0;
    virtual bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const = 0;
    virtual QStringList ReadSection(const QString &section) const = 0;
    virtual void WriteString(const QString &section, const QString &ident, const QString &value) = 0;
    virtual void WriteInteger(const QString &section, const QString &ident, int value) = 0;
    virtual void WriteBool(const QString &section, const QString &ident, bool value) = 0;
    virtual void EraseSection(const QString &section) = 0;
};

// The lists of recently used documents and folders, as the backstage view
// shows them. This base keeps nothing and does nothing.
class TRecentDocumentsController
{
public:
    virtual ~TRecentDocumentsController() = default;

    virtual void LoadFromIni(const TRecentDocumentsIni &iniFile);
    virtual void SaveToIni(TRecentDocumentsIni &iniFile);
    // Records a document path.
    virtual void Add(const QString &fileName);
    // Shows the folder of the current document.
    virtual void SetCurrentFileName(const QString &fileName);

    // What the document road does after a document was opened or saved:
    // the file is recorded and its folder becomes the current one.
    void AddCurrentFileName(const QString &fileName);

    void LoadFromIniFile(TRegistryIniFile &iniFile);
    void LoadFromIniFile(const QString &fileName);
    void SaveToIniFile(TRegistryIniFile &iniFile);
    // Writes the file through a temporary file beside it.
    void SaveToIniFile(const QString &fileName);
};

// The recent lists in three backstage galleries: the recent documents and
// the recent folders, newest first, each in one group of its gallery, and
// the folder of the current document. Each item's Data is its full path.
//
// Paths are told apart as the file system does: two spellings are the same
// entry when they name the same file (letter case counts; links and "..",
// "." are resolved), and an entry keeps the spelling it was first added with.
class TdxRibbonRecentDocumentsController : public TRecentDocumentsController
{
public:
    static constexpr int MaxItems = 10;
    static constexpr int DocumentImageIndex = 30;
    static constexpr int FolderImageIndex = 31;

    // The galleries stay the window's; they must outlive the controller.
    TdxRibbonRecentDocumentsController(TBackstageGallery *recentDocuments, TBackstageGallery *recentPaths,
                                       TBackstageGallery *currentFolder);

    void LoadFromIni(const TRecentDocumentsIni &iniFile) override;
    void SaveToIni(TRecentDocumentsIni &iniFile) override;
    void Add(const QString &fileName) override;
    void SetCurrentFileName(const QString &fileName) override;

private:
    TBackstageGallery *FCurrentFolder;
    TBackstageGallery *FRecentDocuments;
    TBackstageGallery *FRecentPaths;
};

namespace RibbonUtils {
// The key two paths of the same file share: the canonical path when the
// file exists, else the cleaned absolute path; empty for an empty path.
QString PathKey(const QString &path);
// The path without its last component ("/" for a file in the root folder);
// empty for a name without folder.
QString FolderOf(const QString &fileName);
// An item's caption, the last component of the path, and its description,
// the path's components joined by " » ".
QString PathCaption(const QString &path);
QString PathDescription(const QString &path);
} // namespace RibbonUtils
