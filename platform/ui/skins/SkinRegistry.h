#pragma once

#include "KVPlatformGlobal.h"

#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QStyle;

// A named look of the program: a style and a palette. Skin modules register
// their skins when they are loaded.
class KVPLATFORM_EXPORT TSkin
{
public:
    virtual ~TSkin();
    virtual QString Name() const = 0;
    // The name shown to a user; the skin's name unless it has another.
    virtual QString DisplayName() const;
    // The group the skin is listed under; empty for none.
    virtual QString Group() const;
    // A new style object; the application takes ownership of it.
    virtual QStyle *CreateStyle() const = 0;
    virtual QPalette Palette() const = 0;
};

// The functions a skin module exports under these names: the first is called
// once after the module has been loaded and registers the module's skins, the
// second before the module is unloaded and unregisters them again.
#define KV_SKIN_MODULE_ENTRY "KVRegisterSkins"
#define KV_SKIN_MODULE_EXIT "KVUnregisterSkins"

namespace SkinRegistry {
// Skin names compare without regard to case; registering a name again
// replaces the skin. A skin that goes while it is the program's look takes
// its look with it: the look from before the first skin comes back.
KVPLATFORM_EXPORT void RegisterSkin(std::unique_ptr<TSkin> skin);
KVPLATFORM_EXPORT void UnregisterSkin(const QString &name);
KVPLATFORM_EXPORT const TSkin *FindSkin(const QString &name);
KVPLATFORM_EXPORT QStringList SkinNames();

// Loads a skin module by file name (with or without its suffix) and runs its
// entry; a module already loaded is not run again. False when the module
// cannot be loaded or has no entry; the reason is in errorText.
KVPLATFORM_EXPORT bool LoadSkinModule(const QString &fileName, QString *errorText = nullptr);
// Runs the exit of a module LoadSkinModule loaded and unloads it. False when
// no such module is loaded.
KVPLATFORM_EXPORT bool UnloadSkinModule(const QString &fileName);
} // namespace SkinRegistry

// Applies a skin by name to the program. An unknown name keeps the look the
// program has.
class KVPLATFORM_EXPORT TSkinController
{
public:
    // True when the skin was found and applied.
    bool SetSkinName(const QString &name);
    QString SkinName() const { return FSkinName; }

    bool TouchMode() const { return FTouchMode; }
    void SetTouchMode(bool on);
    std::function<void(bool touch)> OnTouchModeChanged;

private:
    QString FSkinName;
    bool FTouchMode = false;
};
