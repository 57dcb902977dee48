#pragma once

#include <QChar>
#include <QObject>
#include <QString>

// What makes one kind of document different from ordinary minutes: its title
// and its own set of entry styles. The base stands for no kind at all.
class TMinutesDecoration
{
public:
    TMinutesDecoration() = default;
    virtual ~TMinutesDecoration() = default;
    TMinutesDecoration(const TMinutesDecoration &) = delete;
    TMinutesDecoration &operator=(const TMinutesDecoration &) = delete;

    virtual int KindCount() const { return 0; }
    // Caption and image of style aKind (1 based); false, leaving the
    // arguments alone, when there is no such style.
    virtual bool KindData(int aKind, QString &aCaption, int &aImageIndex, QChar &aKindChar) const;
    // The document kind this personality stands for, -1 for none.
    virtual int ID() const { return -1; }
    // The document title.
    virtual QString Name() const { return QString(); }
    // The resources of the personality; none in the base.
    virtual QObject *Data() const { return nullptr; }
};
