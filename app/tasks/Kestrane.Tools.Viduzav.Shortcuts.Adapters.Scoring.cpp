/*
 * Rates how likely a detected text is a person's shortcut by adding up the verdicts of independent
 * adapters. TScoreAdapters runs its adapters in list order; each one's Evaluate returns a value
 * scaled by its FValue, which the base class adds to the candidate's running score and records as
 * a contribution. Several adapters read the reference item without a check, so it must not be
 * null.
 */
#include "Kestrane.Tools.Viduzav.Shortcuts.Adapters.Scoring.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Shortcuts.Detector.Utils.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool HasAsciiLetter(const QString &text) { return std::any_of(text.begin(), text.end(), IsAsciiLetter); }
bool HasDigit(const QString &text) { return std::any_of(text.begin(), text.end(), IsDigit); }

} // namespace

void TScoreAdapter::Score(TShortcutDetector *shortcut, TShortcutData *data, const TMinutesItem *refItem)
{
    const double value = Evaluate(shortcut, data, refItem);
    data->FScore += value;
    data->AddContribution(this, value);
}

// Adds to whatever FScore already holds, so scoring the same data twice counts twice. Only the
// returned value is floored: a sum of -3 returns 0 while FScore stays -3.
double TScoreAdapters::Score(TShortcutDetector *shortcut, TShortcutData *data, const TMinutesItem *refItem)
{
    for (TScoreAdapter *adapter : *this)
        adapter->Score(shortcut, data, refItem);
    return std::max(0.0, data->FScore);
}

double TScoreAdapterAllWhoSections::Evaluate(TShortcutDetector *, TShortcutData *data, const TMinutesItem *)
{
    if (data->FReferenceCountWho < 2)
        return 0;
    return std::max(data->FReferenceCountWho - 1, 4) * FValue;
}

// The match is case-sensitive and also succeeds inside a longer word.
double TScoreAdapterRefText::Evaluate(TShortcutDetector *, TShortcutData *data, const TMinutesItem *refItem)
{
    return refItem->Text().contains(data->FShortcutText, Qt::CaseSensitive) ? FValue : 0;
}

double TScoreAdapterAllTexts::Evaluate(TShortcutDetector *, TShortcutData *data, const TMinutesItem *)
{
    if (data->FReferenceCountOther == 0)
        return 0;
    return std::max(data->FReferenceCountOther, 4) * FValue;
}

double TScoreAdapterLength::Evaluate(TShortcutDetector *, TShortcutData *data, const TMinutesItem *)
{
    const qsizetype length = data->FShortcutText.size();
    if (length == 1)
        return -FValue;
    // Three characters score best and each one more or less costs 1.5: with an FValue of 5, length
    // 3 gives 5, length 5 gives 2 and length 7 gives 0.
    return std::max(0.0, FValue - 1.5 * std::abs(double(length) - 3));
}

double TScoreAdapterUpperCase::Evaluate(TShortcutDetector *, TShortcutData *data, const TMinutesItem *)
{
    const QString &text = data->FShortcutText;
    // Leaves single characters unrated and keeps the division below from meeting a length of 0.
    if (text.size() <= 1)
        return 0;
    qsizetype capitals = 0;
    // Counts leading capitals only, so "ABc" earns two thirds of FValue and "aBC" nothing.
    while (capitals < text.size() && text[capitals] >= u'A' && text[capitals] <= u'Z')
        ++capitals;
    return double(capitals) / double(text.size()) * FValue;
}

double TScoreAdapterPosition::Evaluate(TShortcutDetector *, TShortcutData *data, const TMinutesItem *)
{
    return data->FPreChar.isEmpty() || data->FPostChar.isEmpty() ? FValue : 0;
}

double TScoreAdapterOnlyOneItem::Evaluate(TShortcutDetector *, TShortcutData *data, const TMinutesItem *refItem)
{
    // The whole owner field has to be this one text: "AB" matches " AB " but not "AB, CD".
    return refItem->Owner().trimmed() == data->FShortcutText ? FValue : 0;
}

double TScoreAdapterCharAndNumber::Evaluate(TShortcutDetector *, TShortcutData *data, const TMinutesItem *)
{
    return HasAsciiLetter(data->FShortcutText) && HasDigit(data->FShortcutText) ? FValue : 0;
}

double TScoreAdapterOnlyLower::Evaluate(TShortcutDetector *, TShortcutData *data, const TMinutesItem *)
{
    const QString &text = data->FShortcutText;
    // A digit is not lower case, so "ab1" gets nothing. The empty text is excluded because all_of
    // holds for it.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLower(); }) ? FValue : 0;
}

double TScoreAdapterPossibleDateOrNumber::Evaluate(TShortcutDetector *, TShortcutData *data, const TMinutesItem *)
{
    const QString &text = data->FShortcutText;
    const bool onlyDateCharacters = std::all_of(
        text.begin(), text.end(), [](QChar c) { return IsDigit(c) || c == u'.' || c == u'K' || c == u'W'; });
    // "KW12" and "24.12." qualify; "KW" passes the character test but has no digit.
    return onlyDateCharacters && HasDigit(text) ? FValue : 0;
}

double TScoreAdapterHasChar::Evaluate(TShortcutDetector *, TShortcutData *data, const TMinutesItem *)
{
    // FValue is given when no letter from A to Z is present, as in "12" or "ÄÖ".
    return HasAsciiLetter(data->FShortcutText) ? 0 : FValue;
}
