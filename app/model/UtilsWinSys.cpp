/*
 * Computes font, row and header sizes from a dpi and pushes them down through widget and object
 * trees. ScaleChildControls sets a tree view's font from ScaledFontSize first, because
 * ScaleVirtualStringTree derives its heights from that font. Two atomics shared by ScreenDPI and
 * SetScreenDPI hold the fixed and the cached resolution; in both, 0 means not set.
 */
#include "UtilsWinSys.h"

#include "SmartFramework.h"
#include "rtl/Graphics.h"
#include "rtl/KVMath.h"

#include <QAbstractItemModel>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <atomic>

namespace {

std::atomic<int> gFixedDPI {0};
std::atomic<int> gScreenDPI {0};

int ReadScreenDPI()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : DesignDPI;
    // A 0 would look like an empty cache to ScreenDPI and be a zero divisor in ScaledFontSize, so
    // the design value replaces it.
    return dpi > 0 ? dpi : DesignDPI;
}

int FontPixelHeight(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // A font set in points reports a pixel size of -1; 9 points give 9 * 96 / 72 = 12 pixels.
    return MulDiv(qRound(font.pointSizeF()), DesignDPI, 72);
}

bool AnyCaptionWraps(const QTreeView *tree)
{
    const QAbstractItemModel *model = tree->model();
    if (!model)
        return false;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString().contains(QLatin1Char('\n')))
            return true;
    }
    return false;
}

} // namespace

int ScreenDPI(bool refresh)
{
    if (const int fixed = gFixedDPI.load())
        return fixed;
    if (refresh || gScreenDPI.load() == 0)
        gScreenDPI.store(ReadScreenDPI());
    return gScreenDPI.load();
}

void SetScreenDPI(int dpi)
{
    gFixedDPI.store(dpi);
    gScreenDPI.store(0);
}

int ScaledFontSize(int dpi)
{
    if (dpi == -1)
        return DefaultFontSize;
    // With dpi 120 on a 96 dpi screen this is 9 * 120 / 96 = 11.25, so 11.
    return MulDiv(DefaultFontSize, dpi, ScreenDPI());
}

QString DefaultFontName() { return QStringLiteral("Segoe UI"); }

TVirtualTreeHeights VirtualTreeHeights(int fontHeight, bool wrappingCaption, int dpi)
{
    TVirtualTreeHeights heights;
    // The sign of the height does not matter: -12 at 96 dpi gives 12 + 6 = 18, and a wrapping
    // header 36. Only the padding scales with dpi, since the font height is already in pixels.
    heights.Row = qAbs(fontHeight) + MulDiv(6, dpi, DesignDPI);
    heights.Header = wrappingCaption ? 2 * heights.Row : heights.Row;
    return heights;
}

void ScaleVirtualStringTree(QTreeView *tree, int dpi)
{
    tree->setUpdatesEnabled(false);
    const TVirtualTreeHeights heights = VirtualTreeHeights(FontPixelHeight(tree->font()), AnyCaptionWraps(tree), dpi);
    tree->setUniformRowHeights(true);
    // Item delegates of the tree controllers size their rows from it.
    tree->setProperty("DefaultNodeHeight", heights.Row);
    tree->header()->setFixedHeight(heights.Header);
    tree->setUpdatesEnabled(true);
}

void ScaleChildControls(QWidget *control, int dpi, bool isDpiChange)
{
    const QList<QWidget *> children = control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (auto *smart = dynamic_cast<TSmartControl *>(child); smart && smart->Controller()) {
            smart->Controller()->UpdateScaling();
            smart->UpdateComponent();
            continue;
        }
        if (auto *tree = qobject_cast<QTreeView *>(child)) {
            QFont font = tree->font();
            font.setPointSize(ScaledFontSize(dpi));
            tree->setFont(font);
            ScaleVirtualStringTree(tree, dpi);
            continue;
        }
        // On a dpi change such a control is not asked; it falls through to the recursion and its
        // children are visited.
        if (auto *scaled = dynamic_cast<IScaledControl *>(child); scaled && !isDpiChange) {
            scaled->ScaleForPPI(dpi, 0);
            continue;
        }
        ScaleChildControls(child, dpi, isDpiChange);
    }
}

void ScaleOwnedComponents(QObject *component, int dpi, bool isDpiChange)
{
    const QObjectList children = component->children();
    for (QObject *child : children) {
        if (auto *scaled = dynamic_cast<IScaledComponent *>(child))
            scaled->ScaleComponent(dpi, isDpiChange);
        // The descent also goes below a child that has just scaled itself, and the component
        // passed in is not scaled.
        ScaleOwnedComponents(child, dpi, isDpiChange);
    }
}

void AssignSystemFont(TFont &font)
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.Name = system.family().left(31);
    // A font given in points has no pixel size of its own, so QFontInfo supplies it.
    const int pixels = system.pixelSize() > 0 ? system.pixelSize() : QFontInfo(system).pixelSize();
    font.PixelsPerInch = DesignDPI;
    font.SetHeight(-pixels);
}
