#pragma once

#include "ui/skins/SkinRegistry.h"

struct TKVSkinData;

// A skin of this package. It is created with its skin name and finds its
// skin data by that name; its look is the package's style painting with
// those data.
class TKVSkinPainter : public TSkin
{
public:
    explicit TKVSkinPainter(const QString &skinName);

    QString Name() const final { return LookAndFeelName(); }
    QString DisplayName() const override;
    QString Group() const override;
    QStyle *CreateStyle() const override;
    QPalette Palette() const override;

    virtual QString LookAndFeelName() const = 0;

private:
    const TKVSkinData &FData;
};

class TdxSkinKVSkinXPainter : public TKVSkinPainter
{
public:
    using TKVSkinPainter::TKVSkinPainter;
    QString LookAndFeelName() const override;
};

class TdxSkinKVSkinX2Painter : public TKVSkinPainter
{
public:
    using TKVSkinPainter::TKVSkinPainter;
    QString LookAndFeelName() const override;
};

namespace KVSkinX {
// Registers a painter for each of the package's skins with the skin
// registry, and takes them away again.
void RegisterPainters();
void UnregisterPainters();
} // namespace KVSkinX
