#pragma once

// The HTML page of a document: one table row per entry, coloured by kind,
// and a legend of the kind codes.

#include "Kestrane.Tools.Viduzav.Renderer.HTML.h"

#include <QHash>

class TLocContext;

class TMinutesDataRendererHTMLMobileOriginal : public TMinutesDataRendererHTML
{
public:
    using TMinutesDataRendererHTML::TMinutesDataRendererHTML;

    // The language the page's own texts are written in; without one the
    // interface's.
    void SetLocContext(TLocContext *context) { FLocContext = context; }

protected:
    void DoHeader() override;
    void DoItem(const TMinutesItem *item) override;
    void DoFooter() override;

private:
    // What every row of a kind shares: the start tag of its cells, open
    // and closed, its first cell and an empty cell. A long page then makes
    // these once per kind.
    struct TKindCells
    {
        QString Open;
        QString Start;
        QString Symbol;
        QString Empty;
    };
    const TKindCells &KindCells(const QString &kind);
    QString Tr(const QString &text) const;
    void AddStyle();

    QHash<QString, TKindCells> FKindCells;
    TLocContext *FLocContext = nullptr;
};
