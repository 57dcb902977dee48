#pragma once

#include "Kestrane.Tools.Viduzav.Shortcuts.Adapters.Scoring.h"
#include "Kestrane.Tools.Viduzav.Shortcuts.Detector.Utils.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class TMinutesData;
class TMinutesItem;
class TStringList;

// Tells the initials in the owner texts ("Wer?") of a document: every word
// of an owner text is a candidate, known when a participant or a stored
// contact has these initials, and rated by weighted rules otherwise (short
// words in capitals that recur rate high, dates and numbers low).
class TShortcutDetector
{
public:
    explicit TShortcutDetector(TMinutesData *minutesData);
    ~TShortcutDetector();
    TShortcutDetector(const TShortcutDetector &) = delete;
    TShortcutDetector &operator=(const TShortcutDetector &) = delete;

    // Reads the document's texts, sets the ignore words and registers the
    // rules; a second call starts over.
    bool Init();
    // Takes the rule over.
    void RegisterScoreAdapter(std::unique_ptr<TScoreAdapter> adapter);
    // Rates every candidate of every entry and appends it to PossibleShortcuts.
    void ComputePossibleShortcuts();

    // The words of a text, without repeats and sorted, appended to segments.
    // Words are sorted without regard to case, the way the user reads a list
    // of names, and words that differ only in case by their exact spelling
    // ("AB" before "ab"); both stay, since only an exact repeat is dropped.
    void Segmentize(const QString &line, TStringList &segments) const;
    void Segmentize(const TStringList &lines, TStringList &segments) const;

    // A report of every candidate with its rules' lines, on the clipboard.
    void DebugPossibleShortcuts() const;
    QString DebugReport() const;

    TMinutesData *MinutesData() const { return FMinutesData; }
    TPossibleShortcuts *PossibleShortcuts() const { return FPossibleShortcuts.get(); }
    TScoreAdapters *ScoreAdapters() const { return FScoreAdapters.get(); }

private:
    struct TKnown
    {
        bool IsKnown = false;
        QString Source;
    };
    // The words of one text in the order above, as views into it.
    void Words(QStringView line, QList<QStringView> &words) const;
    void CountSegments(const QString &text, QHash<QStringView, int> &counts);
    double Rate(const QString &candidate, int row, const TMinutesItem *item);
    const TKnown &Known(const QString &candidate);

    TMinutesData *FMinutesData;
    std::unique_ptr<TScoreAdapters> FScoreAdapters;
    std::unique_ptr<TPossibleShortcuts> FPossibleShortcuts;
    QSet<QChar> FForceSplitChars;
    QSet<QChar> FOptionalSplitChars;
    // Lowered: compared without regard to case.
    QSet<QString> FIgnoreWords;
    // How many texts hold each word, counted exactly. The views point into
    // FTexts, which keeps the texts they were read from.
    QHash<QStringView, int> FGlobalTextSegments;
    QHash<QStringView, int> FGlobalWhoSegments;
    QStringList FTexts;
    // Who knows a candidate, asked once per text in a run.
    QHash<QString, TKnown> FKnownCache;
};
