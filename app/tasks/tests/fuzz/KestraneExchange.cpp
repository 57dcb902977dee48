// Feeds arbitrary bytes to the reader of the management product's exchange
// file, as the product could leave it: the reader must read or raise,
// never crash, hang or allocate without bound, and every value it gives is
// one of the file's.
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Kestrane.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QStringList guids {QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}"), QStringLiteral("A"),
                                 QStringLiteral("a.b"), QStringLiteral("a")};
        const KestraneExchange::TAnswer answer = KestraneExchange::ReadAnswer(bytes, guids);
        // The program's own lines before the answer, passed over or read,
        // give the same values.
        const KestraneExchange::TTaskNames names(guids);
        const QByteArray request = KestraneExchange::WriteRequestFile(names);
        const KestraneExchange::TAnswer afterRequest = KestraneExchange::ReadAnswer(request + bytes, names);
        const KestraneExchange::TAnswer passedOver = KestraneExchange::ReadAnswer(request + bytes, names, request);
        for (int task = 0; task <= guids.size(); ++task) {
            for (int field = 0; field < KestraneExchange::TaskFieldCount; ++field) {
                const auto which = KestraneExchange::TTaskField(field);
                if (answer.Value(task, which).size() > qsizetype(size) || (answer.HasValue(task, which) && size == 0))
                    __builtin_trap(); // a value is one of the file's
                (void)answer.IntValue(task, which);
                if (afterRequest.Value(task, which) != passedOver.Value(task, which))
                    __builtin_trap();
            }
        }
        if (answer.Count() > qsizetype(size))
            __builtin_trap(); // each line needs at least its own bytes
        // The reader guesses from the order of the tasks; what a task reads
        // must not depend on it.
        QStringList reversed = guids;
        std::reverse(reversed.begin(), reversed.end());
        const KestraneExchange::TAnswer inReverse = KestraneExchange::ReadAnswer(bytes, reversed);
        for (int task = 0; task < guids.size(); ++task) {
            for (int field = 0; field < KestraneExchange::TaskFieldCount; ++field) {
                const auto which = KestraneExchange::TTaskField(field);
                if (answer.Value(task, which) != inReverse.Value(int(guids.size()) - 1 - task, which))
                    __builtin_trap();
            }
        }
    } catch (const Exception &) {}
    return 0;
}
