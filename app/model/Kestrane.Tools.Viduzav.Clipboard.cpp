#include "Kestrane.Tools.Viduzav.Clipboard.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "os/Clipboard.h"
#include "rtl/Classes.h"

const unsigned CF_KESTRANE_VIDUZAV = Clipboard::RegisterClipboardFormat(QStringLiteral("Kestrane - Viduzav"));

void CopyItemsToClipboard(const TMinutesItemsList &items)
{
    TMemoryStream stream;
    items.SaveToStream(&stream);
    Clipboard::SetAsHandle(CF_KESTRANE_VIDUZAV, stream.Bytes());
}

bool PasteItemsFromClipboard(TMinutesItemsList &items)
{
    const std::optional<QByteArray> block = Clipboard::GetAsHandle(CF_KESTRANE_VIDUZAV);
    if (!block)
        return false;
    // Another program may have put anything under our format: the reader
    // checks every count and length against the bytes there are, and keeps
    // the list as it was when the data is not an item list.
    TMemoryStream stream(*block);
    items.LoadFromStream(&stream);
    return true;
}
