/*
 * Keeps tasks, displayed mails and folder properties in memory, so the object model can run
 * without a mail program. The backend owns one store and hands it to each application it opens, so
 * what one saves the next one finds. Tests prepare and inspect the store directly and can make a
 * chosen call raise, stall or return nothing; Enter counts the call and carries out the fault. The
 * store's methods lock for themselves, so those built on PutTask call it without holding the lock.
 */
#include "OutlookMemoryBackend.h"

#include "OutlookFilter.h"
#include "OutlookStoreObjects.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

namespace {

const char *CallName(TOutlookCall call)
{
    switch (call) {
    case TOutlookCall::Open: return "Open";
    case TOutlookCall::GetNamespace: return "GetNamespace";
    case TOutlookCall::GetDefaultFolder: return "GetDefaultFolder";
    case TOutlookCall::CreateItem: return "CreateItem";
    case TOutlookCall::UserDefinedPropertiesFind: return "UserDefinedProperties.Find";
    case TOutlookCall::UserDefinedPropertiesAdd: return "UserDefinedProperties.Add";
    case TOutlookCall::ItemsFind: return "Items.Find";
    case TOutlookCall::UserPropertiesFind: return "UserProperties.Find";
    case TOutlookCall::UserPropertiesAdd: return "UserProperties.Add";
    case TOutlookCall::UserPropertySetValue: return "UserProperty.Value";
    case TOutlookCall::SetField: return "SetField";
    case TOutlookCall::ReadState: return "ReadState";
    case TOutlookCall::Assign: return "Assign";
    case TOutlookCall::RecipientsAdd: return "Recipients.Add";
    case TOutlookCall::RecipientsResolveAll: return "Recipients.ResolveAll";
    case TOutlookCall::Send: return "Send";
    case TOutlookCall::Save: return "Save";
    case TOutlookCall::Delete: return "Delete";
    case TOutlookCall::Display: return "Display";
    case TOutlookCall::AttachmentsAdd: return "Attachments.Add";
    }
    // Reached only by a value outside the enumeration. Without a default label the compiler can
    // warn when a new call has no name here.
    return "?";
}

} // namespace

QList<TOutlookTaskRecord> TOutlookMemoryStore::Tasks() const
{
    // Returns a copy made under the lock, so the caller can walk the list while other threads
    // change the store.
    QMutexLocker lock(&FLock);
    return FTasks;
}

QString TOutlookMemoryStore::PutTask(TOutlookTaskRecord task)
{
    QMutexLocker lock(&FLock);
    // A task without an id gets the next number. A known id replaces the stored task in its place,
    // which keeps the search order; an unknown id is appended, so saving a deleted task brings it
    // back.
    if (task.Id.isEmpty())
        task.Id = QString::number(FNextId++);
    for (TOutlookTaskRecord &stored : FTasks) {
        if (stored.Id == task.Id) {
            stored = task;
            return task.Id;
        }
    }
    FTasks.append(task);
    return task.Id;
}

bool TOutlookMemoryStore::TaskById(const QString &id, TOutlookTaskRecord &task) const
{
    QMutexLocker lock(&FLock);
    for (const TOutlookTaskRecord &stored : FTasks) {
        if (stored.Id == id) {
            task = stored;
            return true;
        }
    }
    return false;
}

QStringList TOutlookMemoryStore::DefinedProperties() const
{
    QMutexLocker lock(&FLock);
    return FFolderProperties;
}

QList<TOutlookMailRecord> TOutlookMemoryStore::DisplayedMails() const
{
    QMutexLocker lock(&FLock);
    return FMails;
}

void TOutlookMemoryStore::InjectFault(TOutlookCall call, TOutlookFault fault, int times, int stallMilliseconds)
{
    QMutexLocker lock(&FLock);
    // One fault per call: a new one replaces the old. With times = 2 the next two calls are hit
    // and the third goes through; with 0 or less the fault stays until ClearFaults. A negative
    // stall time waits until ReleaseStalls.
    FFaults.insert(int(call), {fault, times, stallMilliseconds});
}

void TOutlookMemoryStore::ClearFaults()
{
    QMutexLocker lock(&FLock);
    FFaults.clear();
    // Otherwise stalls injected after an earlier release would end at once. The call counts are
    // kept.
    FStallsReleased = false;
}

void TOutlookMemoryStore::ReleaseStalls() { FStallsReleased = true; }

int TOutlookMemoryStore::CallCount(TOutlookCall call) const
{
    QMutexLocker lock(&FLock);
    return FCallCounts.value(int(call));
}

bool TOutlookMemoryStore::Enter(TOutlookCall call)
{
    TFault fault;
    {
        QMutexLocker lock(&FLock);
        // Counted before the fault is looked up, so calls that fail are counted too.
        ++FCallCounts[int(call)];
        auto found = FFaults.find(int(call));
        if (found == FFaults.end())
            return false;
        // Copied, because the entry may be erased below and the fault is carried out after the
        // lock is released.
        fault = *found;
        if (found->Times > 0 && --found->Times == 0)
            FFaults.erase(found);
    }
    switch (fault.Kind) {
    case TOutlookFault::Raise:
        throw EOleException(QStringLiteral("Der Aufruf %1 ist fehlgeschlagen.").arg(QLatin1String(CallName(call))));
    case TOutlookFault::Stall: {
        // The lock is not held, so a test can look at the store or release
        // the stall meanwhile.
        QElapsedTimer clock;
        clock.start();
        while (!FStallsReleased && (fault.StallMilliseconds < 0 || clock.elapsed() < fault.StallMilliseconds))
            QThread::msleep(5);
        // A stall only delays: the call then goes ahead as usual.
        return false;
    }
    case TOutlookFault::ReturnNothing: return true;
    }
    return false;
}

bool TOutlookMemoryStore::FindFolderProperty(const QString &name)
{
    QMutexLocker lock(&FLock);
    return FFolderProperties.contains(name, Qt::CaseInsensitive);
}

void TOutlookMemoryStore::AddFolderProperty(const QString &name)
{
    QMutexLocker lock(&FLock);
    // Names that differ only in case are one property, as in FindFolderProperty.
    if (FFolderProperties.contains(name, Qt::CaseInsensitive))
        throw EOleException(QStringLiteral("Die Eigenschaft \"%1\" ist bereits vorhanden.").arg(name));
    FFolderProperties.append(name);
}

bool TOutlookMemoryStore::FindTask(const TOutlookPropertyFilter &filter, TOutlookTaskRecord &task)
{
    QMutexLocker lock(&FLock);
    for (const TOutlookTaskRecord &stored : std::as_const(FTasks)) {
        // Walks the properties instead of looking the name up, because the map's keys are
        // case-sensitive and the filter ignores case in names.
        for (auto property = stored.UserProperties.cbegin(); property != stored.UserProperties.cend(); ++property) {
            if (filter.Matches(property.key(), property.value())) {
                task = stored;
                return true;
            }
        }
    }
    return false;
}

// PutTask works on a copy, so the id is written back. Without that, a second save of the same
// record would get a new id and store a duplicate.
void TOutlookMemoryStore::SaveTask(TOutlookTaskRecord &task) { task.Id = PutTask(task); }

void TOutlookMemoryStore::SendTask(TOutlookTaskRecord &task)
{
    // Set before storing, so that the stored task shows it as well as the caller's record.
    task.Sent = true;
    SaveTask(task);
}

void TOutlookMemoryStore::DeleteTask(const QString &id)
{
    QMutexLocker lock(&FLock);
    for (qsizetype i = 0; i < FTasks.size(); ++i) {
        if (FTasks.at(i).Id == id) {
            FTasks.removeAt(i);
            return;
        }
    }
    // An unknown id raises, and so does deleting the same task twice.
    throw EOleException(QStringLiteral("Das Element wurde verschoben oder gelöscht."));
}

void TOutlookMemoryStore::DisplayTask(const QString &id)
{
    QMutexLocker lock(&FLock);
    for (TOutlookTaskRecord &stored : FTasks) {
        if (stored.Id == id) {
            // Nothing is shown; the stored task only counts the request, and a test reads it
            // through TaskById or Tasks.
            ++stored.DisplayCount;
            return;
        }
    }
    throw EOleException(QStringLiteral("Das Element wurde verschoben oder gelöscht."));
}

void TOutlookMemoryStore::DisplayMail(const TOutlookMailRecord &mail)
{
    QMutexLocker lock(&FLock);
    FMails.append(mail);
}

TOutlookMemoryBackend::TOutlookMemoryBackend() : FStore(std::make_shared<TOutlookMemoryStore>()) {}

TOutlookMemoryBackend::~TOutlookMemoryBackend() = default;

std::unique_ptr<IOutlookApplication> TOutlookMemoryBackend::Open()
{
    // A ReturnNothing fault gives a null application here, which OutlookAutomation::Open turns
    // into an EOleException; a Raise fault passes through as its own exception.
    if (FStore->Enter(TOutlookCall::Open))
        return nullptr;
    return OutlookStoreObjects::CreateApplication(FStore);
}
