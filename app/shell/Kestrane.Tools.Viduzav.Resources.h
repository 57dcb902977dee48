#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures and command images, compiled into the program.
// The library they live in is static, so the resources are registered
// explicitly before first use; the first call also names their folder to
// the component library, which looks up pictures by name.
void InitShellResources();
// A command image by name ("save", "undo", …); an empty icon when unknown.
QIcon ShellIcon(const QString &name);
// A picture ("splash", "about", "logo") drawn at the size.
QPixmap ShellPicture(const QString &name, const QSize &size);
