#pragma once

#include <QString>

class QObject;
class QTreeView;
class QWidget;
class TFont;

// Sizes of the designs are kept for 96 dpi and scaled to the screen. Qt
// already maps device pixels to logical ones, so on most screens the logical
// resolution is 96 and scaling changes nothing; these routines keep the
// arithmetic for the screens where it is not.
constexpr int DesignDPI = 96;
constexpr int DefaultFontSize = 9;

// The logical pixels per inch of the screen, read once and again on request.
int ScreenDPI(bool refresh = false);
// Fixes the screen resolution (tests); 0 reads it from the screen again.
void SetScreenDPI(int dpi);

// DefaultFontSize scaled from dpi to the screen, rounded to the nearest;
// -1 gives the default size itself.
int ScaledFontSize(int dpi);
QString DefaultFontName();

// Row and header heights of a tree of the given font height (pixels).
struct TVirtualTreeHeights
{
    int Row = 0;
    int Header = 0;
};
TVirtualTreeHeights VirtualTreeHeights(int fontHeight, bool wrappingCaption, int dpi);
void ScaleVirtualStringTree(QTreeView *tree, int dpi);

// Controls that know how to scale themselves offer this; at a first scaling
// they are asked instead of visiting their children.
class IScaledControl
{
public:
    virtual ~IScaledControl() = default;
    virtual void ScaleForPPI(int dpi, int reserved) = 0;
};

// Non-visual parts (skin items, styles, bar managers) that follow the screen.
class IScaledComponent
{
public:
    virtual ~IScaledComponent() = default;
    virtual void ScaleComponent(int dpi, bool isDpiChange) = 0;
};

void ScaleChildControls(QWidget *control, int dpi, bool isDpiChange);
void ScaleOwnedComponents(QObject *component, int dpi, bool isDpiChange);

// The name and height of the system's message font.
void AssignSystemFont(TFont &font);
