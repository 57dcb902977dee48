#pragma once

#include "Kestrane.Viduzav.Personality.Base.h"

#include <memory>

// Holds the resources of the Scrum personality; it has none of its own yet.
class TDecorationModuleScrum : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

// Scrum minutes (document kind 2) with their seven entry styles.
class TMinutesScrumDecoration : public TMinutesDecoration
{
public:
    TMinutesScrumDecoration();
    ~TMinutesScrumDecoration() override;

    int KindCount() const override { return 7; }
    bool KindData(int aKind, QString &aCaption, int &aImageIndex, QChar &aKindChar) const override;
    int ID() const override { return 2; }
    QString Name() const override { return QStringLiteral("SCRUM-PROTOKOLL"); }
    QObject *Data() const override { return FData.get(); }

private:
    std::unique_ptr<TDecorationModuleScrum> FData;
};
