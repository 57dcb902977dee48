#pragma once

#include "Kestrane.UI.SmartController.Lists.h"

#include <QString>

// One hit of the document search in the results list: the snippet is the
// row's text; the entry's GUID and the grid column of the matching field lead
// back to it. The row for "nothing found" has no GUID.
class TKVListItemResult : public TKVListExSkinnedItem
{
public:
    TKVListItemResult() = default;

    int Col() const { return FCol; }
    void SetCol(int value) { FCol = value; }
    const QString &GUID() const { return FGUID; }
    void SetGUID(const QString &value) { FGUID = value; }

private:
    int FCol = 0;
    QString FGUID;
};
