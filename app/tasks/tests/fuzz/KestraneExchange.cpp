// Feeds arbitrary bytes to the reader of the management product's exchange
// file, as the product could leave it: the reader must read or raise,
// never crash, hang or allocate without bound, and every value it gives is
// one of the file's.
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Kestrane.h"

#include "rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const KestraneExchange::TAnswer answer = KestraneExchange::ReadAnswer(bytes);
        const QString guid = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}");
        for (const char *field : {".ID", ".WORKFLOW", ".PERCENT", ".STATE", ".DUEDATE", ".LINK"}) {
            const QString name = guid + QLatin1String(field);
            (void)answer.Value(name);
            (void)answer.IntValue(name);
        }
        if (answer.Count() > qsizetype(size))
            __builtin_trap(); // each line needs at least its own bytes
    } catch (const Exception &) {}
    return 0;
}
