#include "Kestrane.Tools.Viduzav.Resources.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// Outside any namespace, as the resource macro requires.
static void InitResourcesOnce()
{
    Q_INIT_RESOURCE(Kestrane_Tools_Viduzav_Resources);
}

void InitShellResources()
{
    static const bool done = (InitResourcesOnce(), true);
    (void)done;
}

QIcon ShellIcon(const QString &name)
{
    InitShellResources();
    const QString path = QStringLiteral(":/viduzav/res/icons/") + name + QStringLiteral(".svg");
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QPixmap ShellPicture(const QString &name, const QSize &size)
{
    InitShellResources();
    QSvgRenderer renderer(QStringLiteral(":/viduzav/res/pictures/") + name + QStringLiteral(".svg"));
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    return pixmap;
}
