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

#include <sys/stat.h>
#include <time.h>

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

// The time of the last change of a file or folder in nanoseconds, or -1
// when it cannot be read.
qint64 ChangeStamp(const QString &path)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

qint64 NowStamp()
{
    struct timespec now
    {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Reads one file of the folder; false, with a line in the debug output,
// when it is no task of the program.
bool ReadTaskFile(const QFileInfo &info, TOutlookTaskRecord &task)
{
    if (info.size() > MaxTaskFileSize) {
        LogSkipped(info.fileName(), QStringLiteral("too large"));
        return false;
    }
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        LogSkipped(info.fileName(), QStringLiteral("cannot be read"));
        return false;
    }
    QString reason;
    if (!OutlookTaskCalendar::Read(file.readAll(), task, reason)) {
        LogSkipped(info.fileName(), reason);
        return false;
    }
    const auto guid = task.UserProperties.constFind(OutlookAutomation::ItemGuidPropertyName());
    if (guid == task.UserProperties.cend()) {
        LogSkipped(info.fileName(), QStringLiteral("no entry GUID"));
        return false;
    }
    if (!OutlookFilter::IsGuidForm(*guid)) {
        LogSkipped(info.fileName(), QStringLiteral("entry GUID \"%1\" is no GUID").arg(*guid));
        return false;
    }
    return true;
}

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
        task = scan.Files.value(*found).Task;
        return true;
    }
    for (const QString &name : scan.Order) {
        const TOutlookTaskRecord &candidate = scan.Files.value(name).Task;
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
    const qint64 folderStamp = ChangeStamp(FFolder);
    if (folderStamp < 0)
        throw EOleException(QStringLiteral("Der Aufgabenordner \"%1\" kann nicht gelesen werden.").arg(FFolder));
    if (FScan->IsTrusted(folderStamp))
        return *FScan;

    const qint64 scanTime = NowStamp();
    QDir dir(FFolder);
    if (!dir.isReadable())
        throw EOleException(QStringLiteral("Der Aufgabenordner \"%1\" kann nicht gelesen werden.").arg(FFolder));
    const QString guidName = OutlookAutomation::ItemGuidPropertyName();
    const QStringList names = dir.entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
    TScan scan;
    scan.FolderStamp = folderStamp;
    scan.ScanTime = scanTime;
    for (const QString &name : names) {
        const QString fileName = FFolder + name;
        const QFileInfo info(fileName);
        const qint64 stamp = ChangeStamp(fileName);
        TFileEntry entry;
        const auto known = FScan->Files.constFind(name);
        if (known != FScan->Files.cend() && known->Stamp == stamp && known->Size == info.size() &&
            stamp < FScan->ScanTime - RacyMargin) {
            entry = *known;
        } else {
            entry.Stamp = stamp;
            entry.Size = info.size();
            entry.Usable = ReadTaskFile(info, entry.Task);
            entry.Task.Id = name;
        }
        scan.Files.insert(name, entry);
        if (!entry.Usable)
            continue;
        scan.Order.append(name);
        const QString guid = entry.Task.UserProperties.value(guidName);
        if (!scan.ByGuid.contains(guid))
            scan.ByGuid.insert(guid, name);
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

bool OutlookTaskFolder::MakeReadableFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QFileInfo(path).isDir()) {
        QStringList missing;
        for (QString level = path; !QFileInfo::exists(level) && level != QLatin1String("/");
             level = QFileInfo(level).path())
            missing.prepend(level);
        for (const QString &level : std::as_const(missing)) {
            if (::mkdir(QFile::encodeName(level).constData(), 0700) != 0 && !QFileInfo(level).isDir())
                return false;
        }
    }
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}
