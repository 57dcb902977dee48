/*
 * Walks the document's entries through a fixed sequence of virtual steps that subclasses fill in.
 */
#include "Kestrane.Tools.Viduzav.Renderer.Classes.h"

#include "Kestrane.Tools.Viduzav.Classes.h"

TMinutesDataRenderer::TMinutesDataRenderer(TMinutesData *minutesData) : FMinutesData(minutesData) {}

TMinutesDataRenderer::~TMinutesDataRenderer() = default;

void TMinutesDataRenderer::Render()
{
    DoBegin();
    try {
        DoHeader();
        DoBeforeItems();
        const TMinutesItemsList *items = FMinutesData->Items();
        for (int i = 0; i < items->Count(); ++i)
            DoItem(items->Items(i));
        DoAfterItems();
        DoFooter();
    } catch (...) {
        // DoBegin stands outside the try, so DoEnd follows only a begin that succeeded.
        DoEnd();
        throw;
    }
    DoEnd();
}
