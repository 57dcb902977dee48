#include "ApplicationFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QHash>

namespace {

// The families of each font file already registered in this process. Adding
// a file again would list its families twice and make the font database
// drop every font it has matched so far, so that each later text pays for
// the font look-up once more.
QHash<QString, QStringList> &RegisteredFiles()
{
    static QHash<QString, QStringList> files;
    return files;
}

} // namespace

QStringList ApplicationFonts::RegisterFolder(const QString &folder)
{
    QStringList families;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name)) {
        const QString path = dir.absoluteFilePath(name);
        auto known = RegisteredFiles().constFind(path);
        if (known != RegisteredFiles().constEnd()) {
            families += *known;
            continue;
        }
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            continue;
        const QStringList added = QFontDatabase::applicationFontFamilies(id);
        RegisteredFiles().insert(path, added);
        families += added;
    }
    return families;
}

QStringList ApplicationFonts::RegisterProgramFonts()
{
    return RegisterFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
}
