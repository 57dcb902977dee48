/*
 * Opens the task application through a replaceable backend and finds a minutes entry's task by its
 * GUID property. The installed backend is one shared pointer behind a lock. Callers take a share
 * of it and work without the lock, so a long call blocks nobody and outlives a replacement.
 * SetBackend returns the old backend in a wrapper that can be installed again later.
 */
#include "OutlookAutomation.h"

#include "OutlookFilter.h"
#include "OutlookTaskFolder.h"

#include <QString>

#include <mutex>
#include <utility>

namespace {

std::shared_ptr<IOutlookBackend> DefaultBackend() { return std::make_shared<TOutlookTaskFolderBackend>(); }

std::mutex &InstalledLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<IOutlookBackend> &Installed()
{
    // Built on first use. The lock guards this pointer, not the backend's own work, so it must be
    // held for every read or exchange of the pointer.
    static std::shared_ptr<IOutlookBackend> backend = DefaultBackend();
    return backend;
}

// A replaced backend handed back to the caller, who may install it again,
// while calls still running on it keep their own share.
class TReturnedBackend : public IOutlookBackend
{
public:
    explicit TReturnedBackend(std::shared_ptr<IOutlookBackend> backend) : FBackend(std::move(backend)) {}
    std::unique_ptr<IOutlookApplication> Open() override { return FBackend->Open(); }
    const std::shared_ptr<IOutlookBackend> &Shared() const { return FBackend; }

private:
    std::shared_ptr<IOutlookBackend> FBackend;
};

} // namespace

IOutlookBackend::~IOutlookBackend() = default;

QString OutlookAutomation::ItemGuidPropertyName() { return QStringLiteral("DE.KESTRANE.MINUTES.ITEM.GUID"); }

void OutlookAutomation::EnsureItemGuidProperty(IOutlookFolder &folder)
{
    // Looks first, because a store may refuse a second definition; the memory store raises on one.
    if (!folder.UserDefinedProperties().Find(ItemGuidPropertyName()))
        folder.UserDefinedProperties().Add(ItemGuidPropertyName(), OutlookConsts::olText);
}

std::unique_ptr<IOutlookTaskItem> OutlookAutomation::FindTaskByGuid(IOutlookFolder &folder, const QString &guid)
{
    // A text of another form gives the same answer as a task that does not exist, and the folder
    // is not asked.
    if (!OutlookFilter::IsGuidForm(guid))
        return nullptr;
    return folder.Items().Find(u'[' + ItemGuidPropertyName() + QStringLiteral("] = '") + guid + u'\'');
}

// The temporary share lives to the end of the full expression, so the backend stays alive through
// Open even if it is replaced meanwhile.
std::unique_ptr<IOutlookApplication> OutlookAutomation::Open() { return Open(*SharedBackend()); }

std::unique_ptr<IOutlookApplication> OutlookAutomation::Open(IOutlookBackend &backend)
{
    std::unique_ptr<IOutlookApplication> application = backend.Open();
    // A backend may return nothing instead of raising; turning that into an exception means
    // callers never get a null application.
    if (!application)
        throw EOleException(QStringLiteral("Ungültige Klassenzeichenfolge"));
    return application;
}

IOutlookBackend &OutlookAutomation::Backend() { return *SharedBackend(); }

std::shared_ptr<IOutlookBackend> OutlookAutomation::SharedBackend()
{
    std::lock_guard<std::mutex> lock(InstalledLock());
    return Installed();
}

std::unique_ptr<IOutlookBackend> OutlookAutomation::SetBackend(std::unique_ptr<IOutlookBackend> backend)
{
    std::shared_ptr<IOutlookBackend> next;
    // Unwraps a backend that came from an earlier call. If A was replaced by B, passing A's
    // wrapper installs A itself, so repeated swaps do not pile up wrappers.
    if (auto *returned = dynamic_cast<TReturnedBackend *>(backend.get()))
        next = returned->Shared();
    else if (backend)
        next = std::move(backend);
    else
        next = DefaultBackend();
    // Taken only now, so a default backend is constructed outside the lock. By this point next is
    // never null.
    std::lock_guard<std::mutex> lock(InstalledLock());
    std::shared_ptr<IOutlookBackend> previous = std::exchange(Installed(), std::move(next));
    return std::make_unique<TReturnedBackend>(std::move(previous));
}
