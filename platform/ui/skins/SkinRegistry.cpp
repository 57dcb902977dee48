#include "ui/skins/SkinRegistry.h"

#include <QApplication>
#include <QLibrary>
#include <QStyle>

#include <vector>

TSkin::~TSkin() = default;

namespace {

std::vector<std::unique_ptr<TSkin>> &Skins()
{
    static std::vector<std::unique_ptr<TSkin>> skins;
    return skins;
}

auto FindIt(const QString &name)
{
    auto &skins = Skins();
    return std::find_if(skins.begin(), skins.end(), [&](const std::unique_ptr<TSkin> &skin) {
        return skin->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

namespace SkinRegistry {

void RegisterSkin(std::unique_ptr<TSkin> skin)
{
    Q_ASSERT(skin);
    auto it = FindIt(skin->Name());
    if (it != Skins().end())
        *it = std::move(skin);
    else
        Skins().push_back(std::move(skin));
}

void UnregisterSkin(const QString &name)
{
    auto it = FindIt(name);
    if (it != Skins().end())
        Skins().erase(it);
}

const TSkin *FindSkin(const QString &name)
{
    auto it = FindIt(name);
    return it == Skins().end() ? nullptr : it->get();
}

QStringList SkinNames()
{
    QStringList names;
    for (const auto &skin : Skins())
        names.append(skin->Name());
    return names;
}

bool LoadSkinModule(const QString &fileName, QString *errorText)
{
    // The module stays loaded until program end: its skins live in it.
    QLibrary library(fileName);
    if (!library.load()) {
        if (errorText)
            *errorText = library.errorString();
        return false;
    }
    auto entry = reinterpret_cast<void (*)()>(library.resolve(KV_SKIN_MODULE_ENTRY));
    if (!entry) {
        if (errorText)
            *errorText = library.errorString();
        return false;
    }
    entry();
    return true;
}

} // namespace SkinRegistry

bool TSkinController::SetSkinName(const QString &name)
{
    const TSkin *skin = SkinRegistry::FindSkin(name);
    if (!skin)
        return false;
    FSkinName = skin->Name();
    if (QApplication *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        app->setStyle(skin->CreateStyle());
        app->setPalette(skin->Palette());
    }
    return true;
}

void TSkinController::SetTouchMode(bool on)
{
    if (FTouchMode == on)
        return;
    FTouchMode = on;
    if (OnTouchModeChanged)
        OnTouchModeChanged(on);
}
