// Feeds arbitrary bytes to the minutes document reader: it must raise its
// errors cleanly, never crash, hang or allocate without bound, and a failed
// read must leave the document as it was.
#include "Kestrane.Tools.Viduzav.Classes.h"

#include "rtl/Classes.h"
#include "testing/FuzzRoundTrip.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemoryStream input(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    TMinutesData doc;
    doc.SetTopic(QStringLiteral("before"));
    try {
        doc.LoadFromStream(&input);
    } catch (const Exception &) {
        if (doc.Topic() != QLatin1String("before") || doc.Items()->Count() != 0)
            std::abort();
        return 0;
    }
    AbortUnlessRewrittenAlike(doc);
    return 0;
}
