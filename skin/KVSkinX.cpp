#include "KVSkinX.h"

#include "KVSkinXData.h"
#include "KVSkinXStyle.h"

#include <QApplication>

#include <iterator>

TKVSkinPainter::TKVSkinPainter(const QString &skinName) : FData(*KVSkinXData::Find(skinName)) {}

QString TKVSkinPainter::DisplayName() const { return QString::fromLatin1(FData.DisplayName); }

QString TKVSkinPainter::Group() const { return QString::fromLatin1(FData.Group); }

QStyle *TKVSkinPainter::CreateStyle() const { return new TKVSkinXStyle(FData); }

QPalette TKVSkinPainter::Palette() const { return KVSkinXData::Palette(FData); }

QString TdxSkinKVSkinXPainter::LookAndFeelName() const { return QStringLiteral("KVSkinX"); }

QString TdxSkinKVSkinX2Painter::LookAndFeelName() const { return QStringLiteral("KVSkinX2"); }

namespace {

using TPainterClass = std::unique_ptr<TKVSkinPainter> (*)(const QString &skinName);

template<class TPainter>
std::unique_ptr<TKVSkinPainter> CreatePainter(const QString &skinName)
{
    return std::make_unique<TPainter>(skinName);
}

// The painter classes and the skin names, row by row.
constexpr TPainterClass PainterClasses[] = {CreatePainter<TdxSkinKVSkinXPainter>,
                                            CreatePainter<TdxSkinKVSkinX2Painter>};
constexpr const char *SkinNames[] = {"KVSkinX", "KVSkinX2"};
static_assert(std::size(PainterClasses) == std::size(SkinNames));

} // namespace

namespace KVSkinX {

void RegisterPainters()
{
    // A style paints widgets: a program without them has nothing to skin.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    for (std::size_t i = 0; i < std::size(SkinNames); ++i) {
        const QString name = QString::fromLatin1(SkinNames[i]);
        // The name table and the skin data list the same skins.
        Q_ASSERT(KVSkinXData::Find(name));
        SkinRegistry::RegisterSkin(PainterClasses[i](name));
    }
}

void UnregisterPainters()
{
    for (const char *name : SkinNames)
        SkinRegistry::UnregisterSkin(QString::fromLatin1(name));
}

} // namespace KVSkinX
