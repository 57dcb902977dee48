#include "OutlookAutomation.h"

#include "OutlookTaskFolder.h"

#include <QString>

namespace {

std::unique_ptr<IOutlookBackend> DefaultBackend() { return std::make_unique<TOutlookTaskFolderBackend>(); }

std::unique_ptr<IOutlookBackend> &Installed()
{
    static std::unique_ptr<IOutlookBackend> backend = DefaultBackend();
    return backend;
}

} // namespace

IOutlookBackend::~IOutlookBackend() = default;

QString OutlookAutomation::ItemGuidPropertyName() { return QStringLiteral("DE.KESTRANE.MINUTES.ITEM.GUID"); }

std::unique_ptr<IOutlookApplication> OutlookAutomation::Open()
{
    std::unique_ptr<IOutlookApplication> application = Backend().Open();
    if (!application)
        throw EOleException(QStringLiteral("Ungültige Klassenzeichenfolge"));
    return application;
}

IOutlookBackend &OutlookAutomation::Backend() { return *Installed(); }

std::unique_ptr<IOutlookBackend> OutlookAutomation::SetBackend(std::unique_ptr<IOutlookBackend> backend)
{
    std::unique_ptr<IOutlookBackend> previous = std::move(Installed());
    Installed() = backend ? std::move(backend) : DefaultBackend();
    return previous;
}
