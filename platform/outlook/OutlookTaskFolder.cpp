#include "OutlookTaskFolder.h"

#include "OutlookFilter.h"
#include "OutlookOutbox.h"
#include "OutlookStoreObjects.h"
#include "OutlookTaskCalendar.h"
#include "os/DebuggerOutput.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "os/ShellExecute.h"
#include "rtl/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QUuid>

#include <algorithm>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// A task file is a few kilobytes; anything far larger is no task of ours
// and is not read into memory.
constexpr qint64 MaxTaskFileSize = 1024 * 1024;

const QString OptionsKey = QStringLiteral("\\Software\\Kestrane\\Viduzav\\Options");

void LogSkipped(const QString &fileName, const QString &reason)
{
    DebuggerOutput::Write(QStringLiteral("Task folder: %1 skipped, %2").arg(fileName, reason));
}

QString NewTaskId(const QString &folder)
{
    QString id;
    do {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".ics");
    } while (QFileInfo::exists(folder + id));
    return id;
}

QByteArray ReadExisting(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxTaskFileSize)
        return QByteArray();
    return file.readAll();
}

// File times move in ticks of a few milliseconds: a change within a tick
// of a scan may carry the time the scan saw, so such a time proves nothing.
constexpr qint64 RacyMargin = 50'000'000; // ns

qint64 StampOf(const struct stat &st) { return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec; }

qint64 NowStamp()
{
    struct timespec now
    {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The folder, opened once for a scan, so that each file costs one look-up
// of its name and no path is walked again.
class TFolderHandle
{
public:
    explicit TFolderHandle(const QString &folder)
        : FFd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {}
    ~TFolderHandle()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFolderHandle(const TFolderHandle &) = delete;
    TFolderHandle &operator=(const TFolderHandle &) = delete;

    bool IsOpen() const { return FFd >= 0; }
    int Fd() const { return FFd; }

    // The names of the calendar files, in name order; empty on failure.
    QList<QByteArray> CalendarNames() const
    {
        QList<QByteArray> names;
        const int fd = ::dup(FFd);
        DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            if (fd >= 0)
                ::close(fd);
            return names;
        }
        // The copy shares the position of the kept descriptor, which the
        // last listing left at the end.
        ::rewinddir(dir);
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name.endsWith(".ics") && !name.startsWith('.'))
                names.append(name);
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Opens a file of the folder for reading; -1 when it cannot be opened.
    // Not blocking, so that a pipe under a calendar name cannot hold the scan.
    int Open(const QByteArray &name) const
    {
        return ::openat(FFd, name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }

private:
    int FFd;
};

// The bytes of an open regular file of the given size, at most limit + 1
// of them; false when it cannot be read.
bool ReadOpenFile(int fd, qint64 size, qint64 limit, QByteArray &bytes)
{
    // One read takes a file that did not grow since it was measured.
    bytes.resize(qMin(size, limit) + 1);
    qint64 filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += got;
        // A regular file reads short only at its end.
        if (filled <= size)
            break;
        // The file grew: read on to the limit.
        if (bytes.size() <= limit)
            bytes.resize(limit + 1);
    }
    bytes.resize(filled);
    return true;
}

// Reads one file of the folder; false, with a line in the debug output,
// when it is no task of the program.
bool ReadTaskFile(int fd, const QString &fileName, qint64 size, TOutlookTaskRecord &task)
{
    if (size > MaxTaskFileSize) {
        LogSkipped(fileName, QStringLiteral("too large"));
        return false;
    }
    QByteArray bytes;
    if (!ReadOpenFile(fd, size, MaxTaskFileSize, bytes)) {
        LogSkipped(fileName, QStringLiteral("cannot be read"));
        return false;
    }
    if (bytes.size() > MaxTaskFileSize) {
        LogSkipped(fileName, QStringLiteral("too large"));
        return false;
    }
    QString reason;
    if (!OutlookTaskCalendar::Read(bytes, task, reason)) {
        LogSkipped(fileName, reason);
        return false;
    }
    const auto guid = task.UserProperties.constFind(OutlookAutomation::ItemGuidPropertyName());
    if (guid == task.UserProperties.cend()) {
        LogSkipped(fileName, QStringLiteral("no entry GUID"));
        return false;
    }
    if (!OutlookFilter::IsGuidForm(*guid)) {
        LogSkipped(fileName, QStringLiteral("entry GUID \"%1\" is no GUID").arg(*guid));
        return false;
    }
    return true;
}

// Closes a file descriptor when it goes out of scope.
struct TFileCloser
{
    int Fd;
    ~TFileCloser()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

struct TFileEntry
{
    qint64 Stamp = -1;
    qint64 Size = -1;
    bool Usable = false;
    TOutlookTaskRecord Task;
};

} // namespace

struct TOutlookTaskFolderStore::TScan
{
    // Opened at the first scan and kept, so that a look-up asks the folder's
    // time through it without walking its path.
    std::shared_ptr<const TFolderHandle> Folder;
    qint64 FolderStamp = -1;
    qint64 ScanTime = 0;
    QHash<QString, TFileEntry> Files; // every .ics file by name, usable or not
    QStringList Order; // the usable ones, in name order
    QHash<QString, QString> ByGuid; // entry GUID -> first file that carries it

    bool IsTrusted(qint64 folderStamp) const
    {
        return FolderStamp >= 0 && folderStamp == FolderStamp && FolderStamp < ScanTime - RacyMargin;
    }
};

TOutlookTaskFolderStore::~TOutlookTaskFolderStore() = default;

TOutlookTaskFolderStore::TOutlookTaskFolderStore(QString folder)
    : FFolder(std::move(folder))
    , FScan(std::make_unique<TScan>())
{
    if (!FFolder.endsWith(QLatin1Char('/')))
        FFolder += QLatin1Char('/');
}

QString TOutlookTaskFolderStore::FileOf(const QString &id) const
{
    // Ids are the names the folder listing gave; one that would lead out of
    // the folder never came from there.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')) ||
        !id.endsWith(QLatin1String(".ics")))
        throw EOleException(QStringLiteral("Das Element \"%1\" gehört nicht zum Aufgabenordner.").arg(id));
    return FFolder + id;
}

bool TOutlookTaskFolderStore::FindFolderProperty(const QString &name)
{
    // Every user property is an X- property of the task's file, which needs
    // no definition in the folder.
    Q_UNUSED(name);
    return true;
}

void TOutlookTaskFolderStore::AddFolderProperty(const QString &name) { Q_UNUSED(name); }

bool TOutlookTaskFolderStore::FindTask(const TOutlookPropertyFilter &filter, TOutlookTaskRecord &task)
{
    const TScan &scan = Scanned();
    const QString guidName = OutlookAutomation::ItemGuidPropertyName();
    if (filter.PropertyName.compare(guidName, Qt::CaseInsensitive) == 0) {
        const auto found = scan.ByGuid.constFind(filter.Value);
        if (found == scan.ByGuid.cend() || !filter.Matches(guidName, found.key()))
            return false;
        task = scan.Files.constFind(*found)->Task;
        return true;
    }
    for (const QString &name : scan.Order) {
        const TOutlookTaskRecord &candidate = scan.Files.constFind(name)->Task;
        for (auto property = candidate.UserProperties.cbegin(); property != candidate.UserProperties.cend();
             ++property) {
            if (filter.Matches(property.key(), property.value())) {
                task = candidate;
                return true;
            }
        }
    }
    return false;
}

const TOutlookTaskFolderStore::TScan &TOutlookTaskFolderStore::Scanned()
{
    if (!FScan->Folder) {
        auto handle = std::make_shared<const TFolderHandle>(FFolder);
        if (!handle->IsOpen())
            throw EOleException(QStringLiteral("Der Aufgabenordner \"%1\" kann nicht gelesen werden.").arg(FFolder));
        FScan->Folder = std::move(handle);
    }
    const TFolderHandle &folder = *FScan->Folder;
    // Asked on every look-up: one look at the folder's time, no more.
    struct stat folderStat
    {};
    if (::fstat(folder.Fd(), &folderStat) != 0)
        throw EOleException(QStringLiteral("Der Aufgabenordner \"%1\" kann nicht gelesen werden.").arg(FFolder));
    const qint64 folderStamp = StampOf(folderStat);
    if (FScan->IsTrusted(folderStamp))
        return *FScan;

    const qint64 scanTime = NowStamp();
    const QString guidName = OutlookAutomation::ItemGuidPropertyName();
    TScan scan;
    scan.Folder = FScan->Folder;
    scan.FolderStamp = folderStamp;
    scan.ScanTime = scanTime;
    const QList<QByteArray> names = folder.CalendarNames();
    scan.Files.reserve(names.size());
    scan.ByGuid.reserve(names.size());
    for (const QByteArray &encoded : names) {
        const QString name = QFile::decodeName(encoded);
        // The file is opened first and measured through its descriptor: one
        // look-up of its name, also for a file that is known already.
        const TFileCloser file {folder.Open(encoded)};
        struct stat st
        {};
        if (file.Fd < 0 || ::fstat(file.Fd, &st) != 0) {
            LogSkipped(name, QStringLiteral("cannot be read"));
            continue;
        }
        // A folder, a pipe or a device under a calendar name is no task file.
        if (!S_ISREG(st.st_mode))
            continue;
        // The time is taken before the file is read: a change meanwhile
        // leaves a newer time, and the next scan reads the file again.
        const qint64 stamp = StampOf(st);
        TFileEntry entry;
        const auto known = FScan->Files.constFind(name);
        if (known != FScan->Files.cend() && known->Stamp == stamp && known->Size == qint64(st.st_size) &&
            stamp < FScan->ScanTime - RacyMargin) {
            entry = *known;
        } else {
            entry.Stamp = stamp;
            entry.Size = qint64(st.st_size);
            entry.Usable = ReadTaskFile(file.Fd, name, entry.Size, entry.Task);
            entry.Task.Id = name;
        }
        if (entry.Usable) {
            scan.Order.append(name);
            // The first file in name order that carries a GUID is its task.
            const QString guid = entry.Task.UserProperties.value(guidName);
            if (!scan.ByGuid.contains(guid))
                scan.ByGuid.insert(guid, name);
        }
        scan.Files.insert(name, std::move(entry));
    }
    *FScan = std::move(scan);
    return *FScan;
}

void TOutlookTaskFolderStore::SaveTask(TOutlookTaskRecord &task)
{
    const QString id = task.Id.isEmpty() ? NewTaskId(FFolder) : task.Id;
    const QString fileName = FileOf(id);
    const QString uid = QFileInfo(id).completeBaseName();
    OutlookTaskFolder::WriteUserFile(fileName, OutlookTaskCalendar::Write(task, uid, ReadExisting(fileName)));
    task.Id = id;
}

void TOutlookTaskFolderStore::SendTask(TOutlookTaskRecord &task)
{
    SaveTask(task);
    // The request goes out as the recipients' calendar programs read it:
    // the task with its UID, attached to a mail to them.
    TOutlookMailRecord mail;
    mail.Recipients = task.Recipients;
    mail.Subject = task.Subject;
    mail.Body = task.Body;
    const QString uid = QFileInfo(task.Id).completeBaseName();
    mail.Attachments.append(
        {FileOf(task.Id), QStringLiteral("Aufgabe.ics"), OutlookTaskCalendar::WriteRequest(task, uid, QString())});
    DisplayMail(mail);
    task.Sent = true;
}

void TOutlookTaskFolderStore::DeleteTask(const QString &id)
{
    if (!QFile::remove(FileOf(id)))
        throw EOleException(QStringLiteral("Das Element wurde verschoben oder gelöscht."));
}

void TOutlookTaskFolderStore::DisplayTask(const QString &id)
{
    const QFileInfo info(FileOf(id));
    if (!info.isFile())
        throw EOleException(QStringLiteral("Das Element wurde verschoben oder gelöscht."));
    const TShellResult result = ShellExecute::Backend().OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (!result.Succeeded())
        throw EOleException(result.ErrorText);
}

void TOutlookTaskFolderStore::DisplayMail(const TOutlookMailRecord &mail)
{
    const TOutlookOutbox outbox(TOutlookOutbox::FolderPath());
    outbox.Hand(outbox.Store(mail), mail);
}

std::unique_ptr<IOutlookApplication> TOutlookTaskFolderBackend::Open()
{
    const QString folder = OutlookTaskFolder::FolderPath();
    if (!OutlookTaskFolder::MakeReadableFolder(folder))
        throw EOleException(
            QStringLiteral("Der Aufgabenordner \"%1\" kann nicht angelegt oder gelesen werden.").arg(folder));
    return OutlookStoreObjects::CreateApplication(std::make_shared<TOutlookTaskFolderStore>(folder));
}

QString OutlookTaskFolder::FolderPath()
{
    return OptionFolder(QStringLiteral("OutlookTaskFolder"), QStringLiteral("Kestrane/Viduzav/Tasks"));
}

QString OutlookTaskFolder::OptionFolder(const QString &valueName, const QString &dataSubFolder)
{
    QString folder;
    try {
        TRegistry registry(KEY_READ);
        if (registry.OpenKeyReadOnly(OptionsKey))
            folder = registry.ReadString(valueName).trimmed();
    } catch (const ERegistryException &) {
        folder.clear();
    }
    if (folder.isEmpty())
        folder = KnownFolders::UserDataFolder() + dataSubFolder;
    folder = QDir::cleanPath(folder);
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void OutlookTaskFolder::WriteUserFile(const QString &fileName, const QByteArray &bytes)
{
    try {
        TAtomicFileWriter writer(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        writer.Write(bytes.constData(), bytes.size());
        writer.Commit();
    } catch (const Exception &e) {
        throw EOleException(e.Message());
    }
}

bool OutlookTaskFolder::MakeReadableFolder(const QString &folder) { return KnownFolders::MakeUserFolder(folder); }
