#include "os/Registry.h"

#include "Classes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// A settings file edited by hand, or damaged, must give values or defaults,
// never a crash, whatever names and values it holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const bool prepared = [] {
        RegistryStore::SetRootFolder(HKEY_CURRENT_USER, dir.path());
        return QDir().mkpath(dir.filePath("Kestrane"));
    }();
    if (!prepared)
        return 0;
    {
        QFile file(dir.filePath("Kestrane/Viduzav.ini"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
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
