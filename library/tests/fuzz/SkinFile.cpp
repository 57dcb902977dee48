// Feeds arbitrary bytes to the skin file reader: it must raise its errors
// cleanly, never crash, hang or allocate without bound, and a failed read
// must leave the registry as it was.
#include "SmartGraphics.h"

#include "rtl/Classes.h"
#include "testing/FuzzRoundTrip.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemoryStream input(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    TSkinItemList list;
    list.Properties().Add(QStringLiteral("Before=1"));
    list.Add(std::make_unique<TSkinItem>())->SetResName(QStringLiteral("KEEP"));
    try {
        list.LoadFromStream(&input);
    } catch (const Exception &) {
        if (list.Count() != 1 || list.Properties().Count() != 1)
            std::abort();
        return 0;
    }
    AbortUnlessRewrittenAlike(list);
    return 0;
}
