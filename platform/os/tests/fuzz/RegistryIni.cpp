#include "os/Registry.h"

#include "Classes.h"
#include "testing/SettingsSandbox.h"

#include <cstddef>
#include <cstdint>

// A settings file edited by hand, or damaged, must give values or defaults,
// never a crash, whatever names and values it holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TSettingsSandbox sandbox;
    if (!sandbox.IsValid()
        || !sandbox.WriteSettingsFile(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))))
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
