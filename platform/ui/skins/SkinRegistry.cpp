#include "ui/skins/SkinRegistry.h"

#include <QApplication>
#include <QLibrary>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

#include <vector>

TSkin::~TSkin() = default;

QString TSkin::DisplayName() const { return Name(); }

QString TSkin::Group() const { return QString(); }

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

// The skin that gives the program its look, with the look it replaced.
struct TAppliedLook
{
    const TSkin *Skin = nullptr;
    QPointer<QStyle> Style;
    QString FormerStyle;
    QPalette FormerPalette;
};

TAppliedLook &AppliedLook()
{
    static TAppliedLook look;
    return look;
}

QApplication *WidgetApplication() { return qobject_cast<QApplication *>(QCoreApplication::instance()); }

void ApplyLook(const TSkin *skin)
{
    if (!WidgetApplication())
        return;
    TAppliedLook &look = AppliedLook();
    if (!look.Skin) {
        look.FormerStyle = QApplication::style()->name();
        look.FormerPalette = QApplication::palette();
    }
    look.Skin = skin;
    look.Style = skin->CreateStyle();
    QApplication::setStyle(look.Style);
    QApplication::setPalette(skin->Palette());
}

// The style of a skin is code of the module that registered it, so it must
// not outlive the skin: the look from before the first skin comes back while
// the skin still exists.
void ForgetLook(const TSkin *skin)
{
    TAppliedLook &look = AppliedLook();
    if (look.Skin != skin)
        return;
    look.Skin = nullptr;
    if (!WidgetApplication() || !look.Style || QApplication::style() != look.Style)
        return;
    if (QStyle *former = QStyleFactory::create(look.FormerStyle))
        QApplication::setStyle(former);
    QApplication::setPalette(look.FormerPalette);
}

// The modules LoadSkinModule loaded, held until they are unloaded.
std::vector<std::unique_ptr<QLibrary>> &Modules()
{
    static std::vector<std::unique_ptr<QLibrary>> modules;
    return modules;
}

auto FindModule(const QString &loadedFileName)
{
    auto &modules = Modules();
    return std::find_if(modules.begin(), modules.end(),
                        [&](const std::unique_ptr<QLibrary> &module) { return module->fileName() == loadedFileName; });
}

using TModuleRoutine = void (*)();

TModuleRoutine Routine(QLibrary &library, const char *name)
{
    return reinterpret_cast<TModuleRoutine>(library.resolve(name));
}

bool Fail(QString *errorText, const QString &reason)
{
    if (errorText)
        *errorText = reason;
    return false;
}

} // namespace

namespace SkinRegistry {

void RegisterSkin(std::unique_ptr<TSkin> skin)
{
    Q_ASSERT(skin);
    auto it = FindIt(skin->Name());
    if (it != Skins().end()) {
        ForgetLook(it->get());
        *it = std::move(skin);
    } else {
        Skins().push_back(std::move(skin));
    }
}

void UnregisterSkin(const QString &name)
{
    auto it = FindIt(name);
    if (it == Skins().end())
        return;
    ForgetLook(it->get());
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
    // Qt shares one loaded library among all QLibrary objects of one name
    // and counts a second load of it as none: the first unload would then
    // take the module from under the other holder. So a module loaded under
    // this name is never loaded again.
    if (FindModule(QLibrary(fileName).fileName()) != Modules().end())
        return true;
    auto library = std::make_unique<QLibrary>(fileName);
    if (!library->load())
        return Fail(errorText, library->errorString());
    // Another name of a module already loaded: this hold is given back.
    if (FindModule(library->fileName()) != Modules().end()) {
        library->unload();
        return true;
    }
    const TModuleRoutine entry = Routine(*library, KV_SKIN_MODULE_ENTRY);
    if (!entry) {
        const QString reason = library->errorString();
        library->unload();
        return Fail(errorText, reason);
    }
    Modules().push_back(std::move(library));
    entry();
    return true;
}

bool UnloadSkinModule(const QString &fileName)
{
    auto it = FindModule(QLibrary(fileName).fileName());
    if (it == Modules().end()) {
        // Another name of the file: a load of its own names it as the
        // module was named.
        QLibrary probe(fileName);
        if (!probe.load())
            return false;
        it = FindModule(probe.fileName());
        probe.unload();
        if (it == Modules().end())
            return false;
    }
    // A module without an exit would leave skins whose code is gone.
    const TModuleRoutine exit = Routine(**it, KV_SKIN_MODULE_EXIT);
    if (!exit)
        return false;
    exit();
    (*it)->unload();
    Modules().erase(it);
    return true;
}

} // namespace SkinRegistry

bool TSkinController::SetSkinName(const QString &name)
{
    const TSkin *skin = SkinRegistry::FindSkin(name);
    if (!skin)
        return false;
    FSkinName = skin->Name();
    ApplyLook(skin);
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
