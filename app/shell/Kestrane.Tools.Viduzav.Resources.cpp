#include "Kestrane.Tools.Viduzav.Resources.h"

#include "SmartGraphics.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

// Outside any namespace, as the resource macro requires.
static void InitResourcesOnce()
{
    Q_INIT_RESOURCE(Kestrane_Tools_Viduzav_Resources);
    SmartGraphics::RegisterResourceFolder(QStringLiteral(":/viduzav/res"));
}

void InitShellResources()
{
    static const bool done = (InitResourcesOnce(), true);
    (void)done;
}

// The images are one program-wide list, as an image list of the window
// would be: each is read once, and an icon keeps the pictures it has drawn
// for the sizes asked for, so later windows draw from them.
QIcon ShellIcon(const QString &name)
{
    static QHash<QString, QIcon> icons;
    auto it = icons.constFind(name);
    if (it != icons.constEnd())
        return *it;
    InitShellResources();
    const QString path = QStringLiteral(":/viduzav/res/icons/") + name + QStringLiteral(".svg");
    const QIcon icon = QFile::exists(path) ? QIcon(path) : QIcon();
    icons.insert(name, icon);
    return icon;
}

QPixmap ShellPicture(const QString &name, const QSize &size)
{
    static QHash<QString, QPixmap> pictures;
    const QString key = name + u'@' + QString::number(size.width()) + u'x' + QString::number(size.height());
    auto it = pictures.constFind(key);
    if (it != pictures.constEnd())
        return *it;
    InitShellResources();
    QSvgRenderer renderer(QStringLiteral(":/viduzav/res/pictures/") + name + QStringLiteral(".svg"));
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pictures.insert(key, pixmap);
    return pixmap;
}
