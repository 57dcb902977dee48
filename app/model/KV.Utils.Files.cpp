/*
 * Offers UTC file times with logging, a short text that identifies a file's state, and a list of
 * temporary files and folders to delete later. The list stores each entry with the tick at which
 * it was added, and Clear compares that tick with a limit before it hands the entry to
 * DeleteEntry. Folders made by MakeFolder are also noted in a second set, which DeleteEntry asks
 * before it removes a folder. One program-wide list is made on demand and clears itself when
 * freed.
 */
#include "KV.Utils.Files.h"

#include "KV.Utils.FileSystem.h"
#include "log/LogSessions.h"
#include "os/KnownFolders.h"
#include "rtl/SysUtils.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <memory>

namespace {
TLogSession *Log() { return LogSessions::Session(QStringLiteral("KV.FileUtils")); }

qint64 TickCount()
{
    // The clock starts at the first call, so ticks are milliseconds within this run and do not
    // jump when the system time is changed.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// Own folders are stored and looked up in this one spelling; without it "a/../b" and "b" would
// count as different folders.
QString Canonical(const QString &folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

std::unique_ptr<TKVTempFileList> &ProgramTempFileList()
{
    // A program that ends through exit() frees the list among the other
    // statics, and freeing it logs: the log sessions must be made first so
    // that they are freed after it.
    static TLogSession *const session = Log();
    Q_UNUSED(session);
    static std::unique_ptr<TKVTempFileList> list;
    return list;
}
} // namespace

bool UTCFiles::FileAge(const QString &fileName, TDateTime &time)
{
    if (!FileSystemFileAge(fileName, time)) {
        Log()->LogMessage(QStringLiteral("FileSystemFileAge failed"));
        return false;
    }
    Log()->LogValue(QStringLiteral("FileDateTime"), QString::number(time, 'f', 8));
    QString name;
    if (GetFileSystemName(fileName, name))
        Log()->LogValue(QStringLiteral("Filesystem name"), name);
    // When the name could not be read it is still empty here, and the type is logged as
    // fstUnknown.
    Log()->LogValue(QStringLiteral("Detected Filesystem type"), QString::number(FileSystemType(name)));
    Log()->LogValue(QStringLiteral("Calculated UTC FileDateTime"), QString::number(time, 'f', 8));
    return true;
}

TDateTime UTCFiles::FileAge(const QString &fileName)
{
    TDateTime t = 0;
    if (!FileAge(fileName, t))
        throw EInOutError(
            QStringLiteral("Das Änderungsdatum der Datei \"%1\" kann nicht gelesen werden.").arg(fileName));
    return t;
}

QString UTCFiles::FileHash(const QString &fileName)
{
    TDateTime t = 0;
    FileAge(fileName, t);
    // A file of 1200 bytes last written on 2024-03-15 at 13:45:31 UTC gives "1200$1483697583". Two
    // writes of the same size within one two-second step give the same text.
    return QString::number(QFileInfo(fileName).size()) + QLatin1Char('$') + QString::number(DateTimeToFileDate(t));
}

int UTCFiles::FileSetDate(const QString &fileName, TDateTime utcTime)
{
    return SetFileSystemDateTime(fileName, utcTime);
}

// ---------------------------------------------------------------------------

TKVTempFileList::~TKVTempFileList()
{
    if (ClearOnFree)
        Clear(-1);
}

// Adding an entry again replaces its tick, so its age starts anew.
void TKVTempFileList::Add(const QString &entry) { FFiles.insert(entry, TickCount()); }

void TKVTempFileList::AddFolder(const QString &folder)
{
    Add(folder.startsWith(QLatin1String("$$")) ? folder : QStringLiteral("$$") + folder);
}

QString TKVTempFileList::MakeFolder(const QString &parent, const QString &prefix)
{
    const QString path = QDir(parent).filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkpath(path))
        return QString();
    // Recorded here, the folder may later be deleted with its contents. AddFolder alone does not
    // give that right.
    FOwnFolders.insert(Canonical(path));
    AddFolder(path);
    return path;
}

bool TKVTempFileList::DeleteEntry(const QString &entry)
{
    QString path = entry;
    bool fileThenFolder = false, folderOnly = false;
    // "$$" must be tested before "$", since a "$$" entry also starts with a single "$".
    if (path.startsWith(QLatin1String("$$"))) {
        folderOnly = true;
        path = path.mid(2);
    } else if (path.startsWith(QLatin1Char('$'))) {
        fileThenFolder = true;
        path = path.mid(1);
    }
    if (!folderOnly && QFileInfo::exists(path)) {
        QFile file(path);
        // A write-protected file cannot be removed on Windows, so the owner's write permission is
        // added first.
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
        if (!file.remove())
            return false;
    }
    if (!fileThenFolder && !folderOnly)
        return true;
    const QString folder = Canonical(folderOnly ? path : QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(folder))
        return true;
    if (!FOwnFolders.contains(folder)) {
        // Not made by us: leave it, but drop the entry once its file is gone.
        Log()->LogValue(QStringLiteral("Folder kept (not created by the program)"), folder);
        return true;
    }
    Log()->LogValue(QStringLiteral("Delete Folder"), folder);
    if (!QDir(folder).removeRecursively())
        return false;
    FOwnFolders.remove(folder);
    return true;
}

void TKVTempFileList::Clear(int minAgeMinutes)
{
    Log()->LogMessage(QStringLiteral("DoClear"));
    const qint64 now = TickCount();
    // With now at 600000 and an age of 5 minutes the limit is 300000: entries added at or before
    // that tick go, later ones stay.
    const qint64 limit = minAgeMinutes < 0 ? now : now - qint64(minAgeMinutes) * 60000;
    Log()->LogValue(QStringLiteral("ToTimeStamp"), QString::number(limit));
    int deleted = 0;
    for (auto it = FFiles.begin(); it != FFiles.end();) {
        // An entry that could not be deleted stays in the list, and a later Clear tries it again.
        if (it.value() <= limit && DeleteEntry(it.key())) {
            it = FFiles.erase(it);
            ++deleted;
        } else {
            ++it;
        }
    }
    Log()->LogValue(QStringLiteral("Deleted items"), QString::number(deleted));
}

// ---------------------------------------------------------------------------

TKVTempFileList *KVTempFileList()
{
    if (!ProgramTempFileList())
        CreateKVTempFileList();
    return ProgramTempFileList().get();
}

void CreateKVTempFileList()
{
    auto list = std::make_unique<TKVTempFileList>();
    // The list holds only what the program made for itself.
    list->ClearOnFree = true;
    // A list already present is freed by this assignment and, with ClearOnFree set, deletes its
    // entries first.
    ProgramTempFileList() = std::move(list);
}

void FreeKVTempFileList() { ProgramTempFileList().reset(); }

QString MakeTempFolder() { return KVTempFileList()->MakeFolder(KnownFolders::UserTempFolder(), QStringLiteral("tmp")); }
