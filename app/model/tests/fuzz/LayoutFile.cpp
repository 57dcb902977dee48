// Feeds arbitrary bytes to the layout picture file reader: it must raise its
// errors cleanly, never crash, hang or allocate without bound (inflation is
// capped), and a failed read must leave the list as it was.
#include "ImageContainer.h"

#include "rtl/Classes.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemoryStream input(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    TImageContainerList list;
    auto before = std::make_unique<TImageContainer>();
    before->SetName(QStringLiteral("before"));
    list.Add(std::move(before));
    try {
        list.LoadFromStream(&input);
    } catch (const Exception &) {
        if (list.Count() != 1 || list.Items(0)->Name() != QLatin1String("before"))
            std::abort();
        return 0;
    }
    TMemoryStream again;
    list.SaveToStream(&again);
    return 0;
}
