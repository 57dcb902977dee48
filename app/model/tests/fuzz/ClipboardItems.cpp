// Puts arbitrary bytes on the clipboard under the program's entry format and
// pastes them, as a foreign program could: the paste must raise its errors
// cleanly, never crash, hang or allocate without bound, leave the list as it
// was when it fails, and what it accepted must write back alike.
#include "Kestrane.Tools.Viduzav.Clipboard.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "os/Clipboard.h"
#include "rtl/Classes.h"
#include "testing/FuzzRoundTrip.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The clipboard needs an application; the offscreen one keeps it inside
    // this process.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_ClipboardItems";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Clipboard::SetAsHandle(CF_KESTRANE_VIDUZAV, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    TMinutesItemsList items;
    items.Add()->SetText(QStringLiteral("before"));
    try {
        if (!PasteItemsFromClipboard(items))
            std::abort(); // the format was there
    } catch (const Exception &) {
        if (items.Count() != 1 || items[0]->Text() != QLatin1String("before"))
            std::abort();
        return 0;
    }
    AbortUnlessRewrittenAlike(items);
    return 0;
}
