#pragma once

// The Times design: the Classic layout with fixed margins, headings without
// rules and the entries as plain paragraphs instead of a table.

#include "Kestrane.Tools.Viduzav.Renderer.Design.Classic.h"

class TMinutesDataRenderDesignTimesBase : public TMinutesDataRenderDesignClassicBase
{
protected:
    explicit TMinutesDataRenderDesignTimesBase(int id);
    void AddEntries() override;
    static TLayout TimesLayout();
};

class TMinutesDataRenderDesignTimesProtocol : public TMinutesDataRenderDesignTimesBase
{
public:
    TMinutesDataRenderDesignTimesProtocol();

    static QString Caption() { return QStringLiteral("Times"); }
    static int ID() { return 41; }
    QString ClassCaption() const override { return Caption(); }
    int ClassID() const override { return ID(); }
};
