#include "KVSkinXData.h"

#include <iterator>

namespace {

// clang-format off
constexpr TKVSkinData Skins[] = {
    {
        "KVSkinX", "KVSkinX", "KV Skins",
        /* Accent */ 0x2b579a, /* AccentHover */ 0x3a68ad, /* AccentText */ 0xffffff,
        /* Surface */ 0xf4f6f9, /* Base */ 0xffffff, /* StatusBar */ 0xe9edf2,
        /* Text */ 0x1f2933, /* SubtleText */ 0x5b6672, /* DisabledText */ 0x8a949f,
        /* Separator */ 0xdae0e7, /* Border */ 0xc2cad3,
        /* Hover */ 0xe3ecf7, /* HoverBorder */ 0xbcd0ea, /* Pressed */ 0xcbdcf1,
        /* Checked */ 0xd6e4f5, /* CheckedBorder */ 0x8fb0db,
        /* ScrollHandle */ 0xb8c0ca, /* ScrollHandleHover */ 0x909aa6,
        /* AccentTabText */ true, /* FilledDefaultButton */ true, /* TabMarker */ 3, /* Radius */ 3,
    },
    {
        // The quieter variant: neutral greys, the accent only where a state
        // must show.
        "KVSkinX2", "KVSkinX2", "Office Skins",
        /* Accent */ 0x2b579a, /* AccentHover */ 0x3a68ad, /* AccentText */ 0xffffff,
        /* Surface */ 0xf7f7f7, /* Base */ 0xffffff, /* StatusBar */ 0xf0f0f0,
        /* Text */ 0x262626, /* SubtleText */ 0x666666, /* DisabledText */ 0x999999,
        /* Separator */ 0xe2e2e2, /* Border */ 0xcccccc,
        /* Hover */ 0xececec, /* HoverBorder */ 0xd6d6d6, /* Pressed */ 0xdedede,
        /* Checked */ 0xe4e9f0, /* CheckedBorder */ 0xb9c6d8,
        /* ScrollHandle */ 0xc4c4c4, /* ScrollHandleHover */ 0x9e9e9e,
        /* AccentTabText */ false, /* FilledDefaultButton */ false, /* TabMarker */ 2, /* Radius */ 2,
    },
};
// clang-format on

QColor Mix(QRgb a, QRgb b, int percentOfB)
{
    const auto mix = [&](int x, int y) { return (x * (100 - percentOfB) + y * percentOfB + 50) / 100; };
    return QColor(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
}

} // namespace

namespace KVSkinXData {

const TKVSkinData *Find(const QString &skinName)
{
    for (const TKVSkinData &data : Skins)
        if (skinName.compare(QLatin1String(data.Name), Qt::CaseInsensitive) == 0)
            return &data;
    return nullptr;
}

QPalette Palette(const TKVSkinData &data)
{
    const QColor text(data.Text);
    const QColor base(data.Base);
    const QColor surface(data.Surface);
    const QColor accent(data.Accent);
    const QColor disabled(data.DisabledText);
    QPalette palette;
    palette.setColor(QPalette::Window, surface);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, base);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(0xffffff));
    // The shades of the frames the style leaves to Qt: light lines only.
    palette.setColor(QPalette::Light, QColor(0xffffff));
    palette.setColor(QPalette::Midlight, QColor(data.Separator));
    palette.setColor(QPalette::Mid, QColor(data.Border));
    palette.setColor(QPalette::Dark, disabled);
    palette.setColor(QPalette::Shadow, QColor(data.SubtleText));
    palette.setColor(QPalette::AlternateBase, Mix(data.Surface, data.Base, 50));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(data.SubtleText));
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, QColor(data.AccentText));
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::LinkVisited, accent.darker(140));
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Base, surface);
    palette.setColor(QPalette::Disabled, QPalette::Button, surface);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(data.Border));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, base);
    // Inactive as active: without a window manager no window ever becomes
    // the active one, and a selection must not fade for it.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        if (r == QPalette::NoRole)
            continue;
        palette.setBrush(QPalette::Inactive, r, palette.brush(QPalette::Active, r));
    }
    return palette;
}

} // namespace KVSkinXData
