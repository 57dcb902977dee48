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
    int CalcHeader(int id, int typeID, int width, TRenderObject object, TCanvas *canvas) override;
    void DrawHeader(int id, int typeID, const TRect &rect, TRenderObject object, TCanvas *canvas) override;
    int CalcFooter(int id, int typeID, int width, TRenderObject object, TCanvas *canvas) override;
    void DrawFooter(int id, int typeID, const TRect &rect, TRenderObject object, TCanvas *canvas) override;
    void InitDesign() override;

    // What a header or footer slot shows on page page of pageCount.
    QString SlotText(const TGenericDesignPart *slot, int page, int pageCount) const;
    // Where a picture part's picture goes inside area (already less the
    // part's margins): sized by the part's percentages, placed by its
    // alignments.
    static TRect PlacePicture(const TGenericDesignPart *part, TRect area);
    // Text direction of the watermark in tenths of a degree for its area.
    static int WatermarkOrientation(const TRect &area);
    // A font as the designs name them.
    static TFont MakeFont(const QString &name, int size, TFontStyles style = 0, TColor color = clBlack);

protected:
    explicit TMinutesDataRenderDesignGeneric(int id);
    // Starts the report with this design's header and footer callbacks; the
    // page part's padding becomes the renderer margins.
    void BeginReport();
    // BeginReport, the design's items, then the printed-on lines and the
    // report's end, which come also when adding the items fails.
    void BuildReport(const std::function<void()> &addItems);

    TGenericDesignPart *Part(const QString &name) const;
    bool SectionVisible(const QString &name) const;
    // The document's topic, or without one the open document's name, with
    // or without its folder.
    QString TitleText(bool withFolder) const;
    // "Title.Type" and "Title.Name" when visible, then the "Title" separator.
    void AddTitle();
    // Starts a section: a page skip when its part asks for one, then its
    // title (the part name + ".Title").
    void BeginSection(const QString &name, bool hasTitle);
    // The section part's separator.
    void EndSection(const QString &name);
    // Each section whose part is visible, in the order given.
    void AddVisibleSections(std::initializer_list<std::pair<const char *, std::function<void()>>> sections);
    // A titled section of one text styled by name + ".Text", skipped when
    // the text is blank; the text never leaves its title's page.
    void AddTextSection(const QString &name, const QString &text);

    // The empty rule of the designs with visible sections: empty while no
    // visible section part (name) has its content part (number).
    bool NoVisibleSectionHasContent(QString &reference,
                                    std::initializer_list<std::pair<const char *, int>> sections) const;
    // The empty rule of the fixed designs: the document has neither entries,
    // nor a description, nor a summary.
    bool HasNoEntriesOrTexts(QString &reference) const;

private:
    bool ShownOnPage(const TGenericDesignPart *part, int page) const;
    void DrawSlots(const QString &prefix, const TRect &rect, int page, int pageCount, TCanvas *canvas);
    void DrawWatermarkText(const TGenericDesignPart *part, const TRect &page, TCanvas *canvas);
};
