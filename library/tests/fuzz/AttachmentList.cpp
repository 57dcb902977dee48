// Feeds arbitrary bytes to the attachment list reader: it must raise its
// errors cleanly, never crash, hang or allocate without bound, and a failed
// read must add no attachment.
#include "MailComponent.h"

#include "rtl/Classes.h"
#include "testing/FuzzRoundTrip.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemoryStream input(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    TAttachmentList list;
    list.AddNew()->SetFileName(QStringLiteral("kept"));
    try {
        list.LoadFromStream(&input);
    } catch (const Exception &) {
        if (list.Count() != 1)
            std::abort();
        return 0;
    }
    AbortUnlessRewrittenAlike(list);
    return 0;
}
