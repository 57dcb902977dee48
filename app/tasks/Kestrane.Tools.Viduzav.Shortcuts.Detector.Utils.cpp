/*
 * Keeps the rated candidates in one list and, beside it, a table of where each entry's candidates
 * stand, so that a lookup by row usually scans a short slice. Add keeps the table in step with the
 * list, and both lookups work on the range that RowRange reads from it.
 */
#include "Kestrane.Tools.Viduzav.Shortcuts.Detector.Utils.h"

#include "Kestrane.Tools.Viduzav.Shortcuts.Adapters.Scoring.h"
#include "rtl/Classes.h"
#include "rtl/FormatSettings.h"

// Each noted rule is asked for its class name only now, so the rules have to outlive the
// candidates whose lines are read.
QString TShortcutData::DebugStr() const
{
    QString result;
    for (const auto &[rule, value] : FContributions)
        result += Format(QStringLiteral("    [%s: %.2f];"), rule->ClassName(), value) + QStringLiteral("\r\n");
    return result;
}

TShortcutData *TPossibleShortcuts::Add(TShortcutData *value)
{
    // Taken before the append, so it is the new item's index. Rows 0, 0, 1, 0 give row 0 the run
    // {0, 2} and row 1 {2, 1}; the fourth item has index 3, not 0 + 2, so row 0 is marked -1.
    const int index = Count();
    TSmartList<TShortcutData>::Add(value);
    auto found = FRows.find(value->FRowNumber);
    if (found == FRows.end())
        FRows.insert(value->FRowNumber, {index, 1});
    else if (found->first + found->second == index)
        ++found->second;
    else
        // An entry rated again later: its candidates are no longer one run,
        // so the lookups fall back to the whole list for it.
        found->second = -1;
    return value;
}

std::pair<int, int> TPossibleShortcuts::RowRange(int row) const
{
    const auto found = FRows.constFind(row);
    if (found == FRows.cend())
        return {0, 0};
    if (found->second < 0)
        return {0, Count()};
    return {found->first, found->first + found->second};
}

int TPossibleShortcuts::CountPossibleShortcuts(int row, TStringList *out) const
{
    if (out)
        out->Clear();
    const auto [first, last] = RowRange(row);
    int count = 0;
    for (int i = first; i < last; ++i) {
        const TShortcutData *data = GetItem(i);
        // Needed when RowRange gave the whole list, which can hold other entries' candidates too.
        if (data->FRowNumber != row)
            continue;
        ++count;
        if (out)
            out->Add(data->FShortcutText + u'=' + Format(QStringLiteral("%2.f"), data->FScorePercent));
    }
    return count;
}

TShortcutData *TPossibleShortcuts::GetData(int row, const QString &shortcut) const
{
    const auto [first, last] = RowRange(row);
    for (int i = first; i < last; ++i)
        if (TShortcutData *data = GetItem(i); data->FRowNumber == row && data->FShortcutText == shortcut)
            return data;
    return nullptr;
}
