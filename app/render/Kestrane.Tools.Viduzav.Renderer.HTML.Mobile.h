#pragma once

// The HTML page of a document: one table row per entry, coloured by kind,
// and a legend of the kind codes.

#include "Kestrane.Tools.Viduzav.Renderer.HTML.h"

class TLocContext;

class TMinutesDataRendererHTMLMobileOriginal : public TMinutesDataRendererHTML
{
public:
    using TMinutesDataRendererHTML::TMinutesDataRendererHTML;

    // The language the page's own texts are written in; without one the
    // interface's.
    void SetLocContext(TLocContext *AContext) { FLocContext = AContext; }

protected:
    void DoHeader() override;
    void DoItem(const TMinutesItem *AItem) override;
    void DoFooter() override;

private:
    QString Tr(const QString &AText) const;
    void AddStyle();

    TLocContext *FLocContext = nullptr;
};
