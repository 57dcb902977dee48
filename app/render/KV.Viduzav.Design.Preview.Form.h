#pragma once

// The design preview: a document in a given design, page by page, in a
// maximised window with its own small toolbar.

#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "LocUtils.h"

#include <memory>

class QAction;
class QLabel;
class TMinutesData;
class TMinutesDataRenderDesign;
class TPageHost;
class TRenderer;
class TSavedForm;
class TZoomTrackBar;

class TFormGenericDesignPreview : public TLocForm
{
    Q_OBJECT
public:
    // The design works on this window's renderer and the document while the
    // window lives, and is handed back to what it worked on before.
    TFormGenericDesignPreview(QWidget *owner, TMinutesData *minutesData, TMinutesDataRenderDesign *design);
    ~TFormGenericDesignPreview() override;

    TPageHost *RichText() const { return FRichText; }
    TZoomTrackBar *ZoomBar() const { return FZoom; }
    QLabel *PageLabel() const { return FPageLabel; }
    QAction *Action(const QString &name) const;
    int PictureCount() const { return FPictures.Count(); }

    // Turns to a page (from 0), kept within the pages.
    void GoToPage(int page);
    // Asks for a printer through the page host and prints the pages shown,
    // in the range and copies chosen.
    void Print();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    // The page rectangle to the renderer, the design's items, the pages.
    void RenderPages();
    void UpdatePageControls();

    TPageHost *FRichText;
    TZoomTrackBar *FZoom;
    QLabel *FPageLabel;
    TSavedForm *FSavedForm;

    TMinutesDataRenderDesign *FTemplate;
    TPictureList FPictures;
    std::unique_ptr<TRenderer> FRichTextRenderer;
    TMinutesData *FMinutesData;
    TRenderer *FFormerRenderer;
    TMinutesData *FFormerMinutesData;
    bool FShown = false;
};

// Shows the design preview modally and gives true.
bool ExecuteDesignPreview(QWidget *owner, TMinutesData *minutesData, TMinutesDataRenderDesign *design);
