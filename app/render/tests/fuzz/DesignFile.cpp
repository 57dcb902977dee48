// Feeds arbitrary bytes to the design-file reader: it must raise or load,
// never crash, hang or allocate without bound.
#include "KV.Viduzav.Design.Classes.h"

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemoryStream stream(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    TGenericDesignTemplate design(0);
    try {
        design.LoadFromStream(&stream);
        // What was read must write back without failing.
        TMemoryStream out;
        design.SaveToStream(&out);
    } catch (const Exception &) {}
    return 0;
}
