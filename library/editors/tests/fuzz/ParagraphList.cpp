// Feeds arbitrary bytes to the paragraph list reader: it must raise its
// errors cleanly, never crash, hang or allocate without bound, and a failed
// read must leave the list as it was.
#include "SmartTextDrawClasses.h"

#include "rtl/Classes.h"
#include "testing/FuzzRoundTrip.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemoryStream input(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    TParagraphList list;
    list.Add(std::make_unique<TParagraph>())->SetHeightEmpty(7);
    try {
        list.LoadFromStream(&input);
    } catch (const Exception &) {
        if (list.Count() != 1 || list.Items(0)->HeightEmpty() != 7)
            std::abort();
        return 0;
    }
    AbortUnlessRewrittenAlike(list);
    return 0;
}
