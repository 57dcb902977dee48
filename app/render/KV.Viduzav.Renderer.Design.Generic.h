#pragma once

// The page frame every built-in design shares: page margins and background,
// a header and a footer band with three text slots each, a logo and a
// watermark. It draws into the page margins through the renderer's header and
// footer callbacks and takes no room from the content.

#include "Kestrane.Tools.Viduzav.Renderer.Print.h"

class TGenericDesignPart;

class TMinutesDataRenderDesignGeneric : public TMinutesDataRenderDesign
{
public:
    int CalcHeader(int AID, int ATypeID, int AWidth, TRenderObject AObject, TCanvas *ACanvas) override;
    void DrawHeader(int AID, int ATypeID, const TRect &ARect, TRenderObject AObject, TCanvas *ACanvas) override;
    int CalcFooter(int AID, int ATypeID, int AWidth, TRenderObject AObject, TCanvas *ACanvas) override;
    void DrawFooter(int AID, int ATypeID, const TRect &ARect, TRenderObject AObject, TCanvas *ACanvas) override;
    void InitDesign() override;

    // What a header or footer slot shows on page APage of APageCount.
    QString SlotText(const TGenericDesignPart *ASlot, int APage, int APageCount) const;
    // Where a picture part's picture goes inside AArea (already less the
    // part's margins): sized by the part's percentages, placed by its
    // alignments.
    static TRect PlacePicture(const TGenericDesignPart *APart, TRect AArea);
    // Text direction of the watermark in tenths of a degree for its area.
    static int WatermarkOrientation(const TRect &AArea);

protected:
    explicit TMinutesDataRenderDesignGeneric(int AID);
    // Starts the report with this design's header and footer callbacks; the
    // page part's padding becomes the renderer margins.
    void BeginReport();

private:
    bool ShownOnPage(const TGenericDesignPart *APart, int APage) const;
    void DrawSlots(const QString &APrefix, const TRect &ARect, int APage, int APageCount, TCanvas *ACanvas);
    void DrawWatermarkText(const TGenericDesignPart *APart, const TRect &APage, TCanvas *ACanvas);
};
