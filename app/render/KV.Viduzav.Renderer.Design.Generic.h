#pragma once

// The page frame every built-in design shares: page margins and background,
// a header and a footer band with three text slots each, a logo and a
// watermark. It draws into the page margins through the renderer's header and
// footer callbacks and takes no room from the content.

#include "Kestrane.Tools.Viduzav.Renderer.Print.h"

#include <functional>
#include <initializer_list>
#include <utility>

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
    // A font as the designs name them.
    static TFont MakeFont(const QString &AName, int ASize, TFontStyles AStyle = 0, TColor AColor = clBlack);

protected:
    explicit TMinutesDataRenderDesignGeneric(int AID);
    // Starts the report with this design's header and footer callbacks; the
    // page part's padding becomes the renderer margins.
    void BeginReport();
    // BeginReport, the design's items, then the printed-on lines and the
    // report's end, which come also when adding the items fails.
    void BuildReport(const std::function<void()> &AAddItems);

    TGenericDesignPart *Part(const QString &AName) const;
    bool SectionVisible(const QString &AName) const;
    // The document's topic, or without one the open document's name, with
    // or without its folder.
    QString TitleText(bool AWithFolder) const;
    // "Title.Type" and "Title.Name" when visible, then the "Title" separator.
    void AddTitle();
    // Starts a section: a page skip when its part asks for one, then its
    // title (the part AName + ".Title").
    void BeginSection(const QString &AName, bool AHasTitle);
    // The section part's separator.
    void EndSection(const QString &AName);
    // Each section whose part is visible, in the order given.
    void AddVisibleSections(std::initializer_list<std::pair<const char *, std::function<void()>>> ASections);
    // A titled section of one text styled by AName + ".Text", skipped when
    // the text is blank; the text never leaves its title's page.
    void AddTextSection(const QString &AName, const QString &AText);

    // The empty rule of the designs with visible sections: empty while no
    // visible section part (name) has its content part (number).
    bool NoVisibleSectionHasContent(QString &reference,
                                    std::initializer_list<std::pair<const char *, int>> ASections) const;
    // The empty rule of the fixed designs: the document has neither entries,
    // nor a description, nor a summary.
    bool HasNoEntriesOrTexts(QString &reference) const;

private:
    bool ShownOnPage(const TGenericDesignPart *APart, int APage) const;
    void DrawSlots(const QString &APrefix, const TRect &ARect, int APage, int APageCount, TCanvas *ACanvas);
    void DrawWatermarkText(const TGenericDesignPart *APart, const TRect &APage, TCanvas *ACanvas);
};
