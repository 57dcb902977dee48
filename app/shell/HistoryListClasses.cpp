/*
 * Keeps visited identifiers in one list with a 1-based position: the current entry sits at FPos -
 * 1, and stepping moves the position without changing the list.
 */
#include "HistoryListClasses.h"

void TOIDHistory::Add(const QString &oid)
{
    if (FLocked || (FPos > 0 && FList.at(FPos - 1).compare(oid, Qt::CaseInsensitive) == 0))
        return;
    // With A, B, C at position 1, adding D removes C and B and leaves A, D at position 2.
    while (FList.size() > FPos)
        FList.removeLast();
    FList.append(oid);
    FPos = int(FList.size());
}

void TOIDHistory::Clear()
{
    FList.clear();
    FPos = 0;
}

QString TOIDHistory::Current() const { return FPos > 0 ? FList.at(FPos - 1) : QString(); }

QString TOIDHistory::GetPrevious()
{
    if (!HasPrevious())
        return QString();
    --FPos;
    return Current();
}

QString TOIDHistory::GetNext()
{
    if (!HasNext())
        return QString();
    ++FPos;
    return Current();
}

bool TOIDHistory::Contains(const QString &oid) const
{
    for (int i = 0; i < FPos; ++i)
        if (FList.at(i).compare(oid, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TOIDHistory::AsText() const { return QString::number(FPos) + QStringLiteral("   ") + FList.join(u", "); }
