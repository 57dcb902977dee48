// Feeds arbitrary bytes to the undo snapshot reader: a snapshot is the
// document stream followed by the grid's editing state. It must raise its
// errors cleanly, never crash, hang or allocate without bound, and what it
// accepted must write back alike.
#include "Kestrane.Tools.Viduzav.Classes.Undo.h"

#include "rtl/Classes.h"
#include "testing/FuzzRoundTrip.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemoryStream input(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    TMinutesDataUndo snapshot;
    try {
        snapshot.LoadFromStream(&input);
    } catch (const Exception &) {
        return 0;
    }
    AbortUnlessRewrittenAlike(snapshot);
    return 0;
}
