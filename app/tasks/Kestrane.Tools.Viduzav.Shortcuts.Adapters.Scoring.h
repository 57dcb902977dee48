#pragma once

#include "KV.Utils.Lists.h"

#include <QString>

class TMinutesItem;
class TShortcutData;
class TShortcutDetector;

// One weighted rule that rates a candidate for initials.
class TScoreAdapter
{
public:
    explicit TScoreAdapter(double value) : FValue(value) {}
    virtual ~TScoreAdapter() = default;

    virtual QString ClassName() const = 0;
    // The rule's contribution for the candidate of the entry refItem.
    virtual double Evaluate(TShortcutDetector *shortcut, TShortcutData *data, const TMinutesItem *refItem) = 0;
    // Adds the contribution to the candidate's score and notes it for the
    // candidate's debug lines.
    void Score(TShortcutDetector *shortcut, TShortcutData *data, const TMinutesItem *refItem);

    double Value() const { return FValue; }

protected:
    double FValue; // the rule's weight
};

// The rules in the order they run.
class TScoreAdapters : public TSmartList<TScoreAdapter>
{
public:
    // Runs every rule; the candidate's score, never below 0.
    double Score(TShortcutDetector *shortcut, TShortcutData *data, const TMinutesItem *refItem);
};

#define KV_SCORE_ADAPTER(Name)                                                                                         \
    class Name : public TScoreAdapter                                                                                  \
    {                                                                                                                  \
    public:                                                                                                            \
        using TScoreAdapter::TScoreAdapter;                                                                            \
        QString ClassName() const override { return QStringLiteral(#Name); }                                           \
        double Evaluate(TShortcutDetector *shortcut, TShortcutData *data, const TMinutesItem *refItem) override;       \
    };

// Recurring in the document's owner texts.
KV_SCORE_ADAPTER(TScoreAdapterAllWhoSections)
// Named in the entry's own text.
KV_SCORE_ADAPTER(TScoreAdapterRefText)
// Named in the document's other texts.
KV_SCORE_ADAPTER(TScoreAdapterAllTexts)
// Close to three characters.
KV_SCORE_ADAPTER(TScoreAdapterLength)
// Starting with capitals.
KV_SCORE_ADAPTER(TScoreAdapterUpperCase)
// At the start or the end of the owner text.
KV_SCORE_ADAPTER(TScoreAdapterPosition)
// The whole owner text.
KV_SCORE_ADAPTER(TScoreAdapterOnlyOneItem)
// Letters and digits mixed.
KV_SCORE_ADAPTER(TScoreAdapterCharAndNumber)
// Lower-case letters only: a word rather than initials.
KV_SCORE_ADAPTER(TScoreAdapterOnlyLower)
// Digits with dots or "KW": a date or a number.
KV_SCORE_ADAPTER(TScoreAdapterPossibleDateOrNumber)
// No letter at all.
KV_SCORE_ADAPTER(TScoreAdapterHasChar)

#undef KV_SCORE_ADAPTER
