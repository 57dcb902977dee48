#pragma once

#include <QPalette>
#include <QRgb>
#include <QString>

// The skin data of one of the package's skins: its header (name, display
// name, group) and the colours and shapes its style paints with. Both skins
// share the style; the data make the difference.
struct TKVSkinData
{
    const char *Name;
    const char *DisplayName;
    const char *Group;

    QRgb Accent; // the program's one accent: the banner's blue
    QRgb AccentHover; // an accent-filled control under the mouse
    QRgb AccentText; // text on the accent
    QRgb Surface; // windows, the ribbon, dialogs
    QRgb Base; // editors, lists, menus, headers
    QRgb StatusBar;
    QRgb Text;
    QRgb SubtleText; // group captions, header texts, the document name
    QRgb DisabledText;
    QRgb Separator; // the light lines between areas
    QRgb Border; // the frames of editors and buttons
    QRgb Hover; // the fill of a button under the mouse
    QRgb HoverBorder;
    QRgb Pressed;
    QRgb Checked;
    QRgb CheckedBorder;
    QRgb ScrollHandle;
    QRgb ScrollHandleHover;

    // The selected ribbon tab shows its caption in the accent, not only its
    // marker line.
    bool AccentTabText;
    // The default button of a dialog is filled with the accent; otherwise
    // only its frame is.
    bool FilledDefaultButton;
    int TabMarker; // height of the selected tab's line
    int Radius; // corners of buttons, editors and menus
};

namespace KVSkinXData {
// The data of the skin of this name, compared without regard to case; null
// for a name the package does not carry.
const TKVSkinData *Find(const QString &skinName);
// The palette of a skin: every role of every group set, inactive windows
// looking as active ones, so no window depends on a window manager's focus.
QPalette Palette(const TKVSkinData &data);
} // namespace KVSkinXData
