#pragma once

#include "rtl/Types.h"

#include <QHash>
#include <QSet>
#include <QString>

// File times that are always UTC. The kernel already reports and takes UTC
// for every file system, so no local-time correction is applied here.
class UTCFiles
{
public:
    static bool FileAge(const QString &fileName, TDateTime &time);
    // Raises EInOutError when the time cannot be read.
    static TDateTime FileAge(const QString &fileName);
    // "<size>$<DOS time stamp>": a cheap identity of a file's content state.
    static QString FileHash(const QString &fileName);
    static int FileSetDate(const QString &fileName, TDateTime utcTime);
};

// Files and folders to delete later. An entry is a file; "$" before a path
// means the file and then its folder; "$$" before a path means a folder.
// Folders are only ever deleted with their contents when this list made them
// (MakeFolder), so a stray entry can never wipe a folder of the user's.
class TKVTempFileList
{
public:
    TKVTempFileList() = default;
    ~TKVTempFileList();

    void Add(const QString &entry);
    void AddFolder(const QString &folder);
    // Creates a fresh folder below parent and records it as "$$".
    QString MakeFolder(const QString &parent, const QString &prefix);
    // Deletes the entries added at least minAgeMinutes ago (-1: all).
    void Clear(int minAgeMinutes);

    int Count() const { return FFiles.size(); }
    bool Contains(const QString &entry) const { return FFiles.contains(entry); }
    bool ClearOnFree = false;

private:
    bool DeleteEntry(const QString &entry);

    QHash<QString, qint64> FFiles;
    QSet<QString> FOwnFolders;
};

// The program-wide list of temporary files and folders: created at program
// start, freed at its end, and then it deletes what it holds, so that nothing
// the program made for itself outlives the run. Made on first use where no
// program start made it (tests).
TKVTempFileList *KVTempFileList();
void CreateKVTempFileList();
void FreeKVTempFileList();
// A new folder below the user's temporary folder, made through the
// program-wide list; empty when it cannot be made.
QString MakeTempFolder();
