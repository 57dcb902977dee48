#include "ApplicationFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

QStringList ApplicationFonts::RegisterFolder(const QString &folder)
{
    QStringList families;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(name));
        if (id >= 0)
            families += QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}

QStringList ApplicationFonts::RegisterProgramFonts()
{
    return RegisterFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
}
