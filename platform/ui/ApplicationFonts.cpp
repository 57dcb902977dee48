#include "ApplicationFonts.h"

#include "rtl/Graphics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QHash>

namespace {

// Where Debian's fonts-wine puts its metric-compatible Tahoma.
const char *const kWineFonts[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};

// The families of each font file already registered in this process. Adding
// a file again would list its families twice and make the font database
// drop every font it has matched so far, so that each later text pays for
// the font look-up once more.
QHash<QString, QStringList> &RegisteredFiles()
{
    static QHash<QString, QStringList> files;
    return files;
}

QStringList RegisterFile(const QString &path)
{
    auto known = RegisteredFiles().constFind(path);
    if (known != RegisteredFiles().constEnd())
        return *known;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return {};
    const QStringList added = QFontDatabase::applicationFontFamilies(id);
    RegisteredFiles().insert(path, added);
    return added;
}

} // namespace

QStringList ApplicationFonts::RegisterFolder(const QString &folder)
{
    QStringList families;
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name))
        families += RegisterFile(dir.absoluteFilePath(name));
    return families;
}

QStringList ApplicationFonts::RegisterSubstitutes()
{
    QStringList families;
    for (const char *path : kWineFonts)
        families += RegisterFile(QString::fromLatin1(path));
    // Widgets ask Qt for the named families; the canvas resolves them itself
    // through the same table.
    for (const QString &name : SubstitutedFontFamilies())
        QFont::insertSubstitution(name, ResolveFontFamily(name));
    // Without the Tahoma of fonts-wine, the family next to it in width.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    families.removeDuplicates();
    return families;
}

QStringList ApplicationFonts::RegisterProgramFonts()
{
    QStringList families = RegisterFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    families += RegisterSubstitutes();
    return families;
}
