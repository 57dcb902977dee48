#pragma once

#include "KV.Utils.Lists.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>

#include <utility>

class TScoreAdapter;
class TStringList;

// One candidate for initials in the owner text of one entry.
class TShortcutData
{
public:
    QString FShortcutText;
    int FRowNumber = -1; // the entry's index in the document
    int FCursorPos = -1; // 1-based place of the first occurrence in the owner text
    QString FPreChar; // empty at the start of the owner text
    QString FPostChar; // empty at its end
    int FReferenceCountWho = -1; // owner texts that hold the candidate
    int FReferenceCountOther = -1; // other texts of the document that hold it
    bool FIsKnown = false;
    QString FKnownSource; // the class that knows the person
    double FScore = -1;
    double FScorePercent = -1;

    // One line per rule with its contribution, "    [Rule: 12.50];" and CR LF.
    // The lines are made when asked for: a document of thousands of owner
    // texts is rated without formatting a line nobody reads.
    QString DebugStr() const;
    void AddContribution(const TScoreAdapter *rule, double value) { FContributions.append({rule, value}); }

private:
    QVarLengthArray<std::pair<const TScoreAdapter *, double>, 12> FContributions;
};

// All candidates of all entries in the order they were rated, which is the
// order of the entries.
class TPossibleShortcuts : public TSmartList<TShortcutData>
{
public:
    TShortcutData *Add(TShortcutData *value) override;
    using TSmartList<TShortcutData>::Add;

    // The number of candidates of entry row; with out given, it is cleared
    // and gets one line "candidate=percent" per candidate, in list order.
    int CountPossibleShortcuts(int row, TStringList *out = nullptr) const;
    // The candidate of entry row with exactly that text, or none.
    TShortcutData *GetData(int row, const QString &shortcut) const;

private:
    // The part of the list [first, last) that holds the entry's candidates.
    std::pair<int, int> RowRange(int row) const;
    // Where each entry's candidates stand in the list: they come in one run.
    QHash<int, std::pair<int, int>> FRows; // row -> first index, count
};
