#pragma once

#include <QString>
#include <QStringList>

// A back-and-forward history of object identifiers, as a browser keeps its
// pages: going back and then somewhere new drops the pages ahead.
class TOIDHistory
{
public:
    TOIDHistory() = default;

    // Appends the identifier as the current one, dropping the entries ahead;
    // nothing while locked or when it is the current one already (without
    // regard to case).
    void Add(const QString &oid);
    void Clear();
    // The current identifier; empty for an empty history.
    QString Current() const;
    bool HasPrevious() const { return FPos > 1; }
    // One back and the identifier there; empty (and no move) at the first.
    QString GetPrevious();
    bool HasNext() const { return FPos < FList.size(); }
    // One ahead and the identifier there; empty (and no move) at the last.
    QString GetNext();
    // Whether an entry up to the current one is the identifier (without
    // regard to case); the entries ahead do not count.
    bool Contains(const QString &oid) const;
    int Count() const { return int(FList.size()); }
    // 1-based; 0 for an empty history.
    int Position() const { return FPos; }
    // The position and the entries, for diagnostics.
    QString AsText() const;

    bool Locked() const { return FLocked; }
    void SetLocked(bool value) { FLocked = value; }

private:
    QStringList FList;
    // 0 <= FPos <= FList.size(); the entries after FPos are the ones ahead.
    int FPos = 0;
    bool FLocked = false;
};
