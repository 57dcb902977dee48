// Reads a diagram stream from arbitrary bytes: it either reads or raises the
// stream's errors, never crashes, hangs or allocates without bound; a failed
// read leaves the diagram as it was, and what was read is written again to
// the same bytes.
#include "BezierConnector.h"
#include "SmartDrawEditor.h"

#include "rtl/Classes.h"
#include "testing/FuzzRoundTrip.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemoryStream input(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    TShapeList list;
    auto kept = std::make_unique<TShape>();
    kept->SetText(QStringLiteral("KEEP"));
    TShape *keptShape = kept.get();
    list.Add(std::move(kept));
    try {
        list.LoadFromStream(&input);
    } catch (const Exception &) {
        if (list.Count() != 1 || list.Shapes(0) != keptShape || keptShape->Text() != QStringLiteral("KEEP"))
            std::abort();
        return 0;
    }
    // Every connector's ends are shapes of the diagram, its source its owner.
    for (int i = 0; i < list.Count(); ++i)
        for (int c = 0; c < list.Shapes(i)->Connectors()->Count(); ++c) {
            const TConnector *connector = list.Shapes(i)->Connectors()->Connectors(c);
            if (connector->Source() != list.Shapes(i) || list.IndexOf(connector->Destination()) < 0)
                std::abort();
        }
    AbortUnlessRewrittenAlike(list);
    return 0;
}
