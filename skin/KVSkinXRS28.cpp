#include <QtCore/qglobal.h>

// The skin module: loaded at run time by the program, it registers the
// program's own skins with the skin registry when it is loaded.
extern "C" Q_DECL_EXPORT int KVSkinXRS28Version()
{
    return 1;
}
