#include "os/Registry.h"

#include "rtl/Classes.h"
#include "testing/SettingsSandbox.h"

#include <cstddef>
#include <cstdint>

// ASan keeps the call stack of every allocation it has seen, once per
// distinct stack, for the life of the process. Qt is built without frame
// pointers, so the fast unwinder reads on past the first Qt frame into
// whatever the stack holds: nearly every input of this target, which spends
// its time in QSettings, adds stacks never seen before, and the process grew
// by about 4 KiB an input (1 GB after 250,000) without any memory of its own
// kept. Two frames (the allocator and its caller) are all the fast unwinder
// can vouch for here, and they keep the stack store small.
extern "C" const char *__asan_default_options() { return "malloc_context_size=2"; }

// A settings file edited by hand, or damaged, must give values or defaults,
// never a crash, whatever names and values it holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TSettingsSandbox sandbox;
    if (!sandbox.IsValid() ||
        !sandbox.WriteSettingsFile(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    TRegistryIniFile ini(QStringLiteral("\\Software\\Kestrane\\Viduzav"), KEY_READ);
    for (const QString &section : ini.ReadSections()) {
        for (const QString &name : ini.ReadSection(section)) {
            ini.ReadString(section, name, QString());
            ini.ReadInteger(section, name, 0);
            ini.ReadDate(section, name, 1);
            TMemoryStream stream;
            ini.ReadBinaryStream(section, name, &stream);
        }
        ini.ReadSectionValues(section);
    }
    return 0;
}
