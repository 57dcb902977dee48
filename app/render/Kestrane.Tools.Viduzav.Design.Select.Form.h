#pragma once

// The design chooser: the user picks a design file, a paper size and the
// orientation for a PDF, with the document previewed in that design.

#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "LocUtils.h"

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class TMinutesData;
class TMinutesDataRenderDesign;
class TPageHost;
class TRenderer;
class TSavedForm;
class TZoomTrackBar;

// An OK/Cancel dialog whose hooks follow the dialog template's life cycle
// (InitDialog, PrepareDialog, UpdateControls, CanStore, StoreValues), so
// that it moves onto the template as it stands.
class TFormDesignSelect : public TLocForm
{
    Q_OBJECT
public:
    TFormDesignSelect(QWidget *owner, const QString &title, TMinutesData *minutesData);
    ~TFormDesignSelect() override;

    // The chosen design, orientation and paper; meaningful after OK.
    TPDFExportStyle Style() const;

    QListWidget *DesignList() const { return FDesignList; }
    QComboBox *PaperSizes() const { return FPaperSize; }
    QRadioButton *LandscapeButton() const { return FLandscape; }
    TZoomTrackBar *ZoomBar() const { return FZoom; }
    TPageHost *RichText() const { return FRichText; }
    QLabel *EmptyLabel() const { return FEmptyLabel; }
    // Whether the pages are shown, not the text in their place.
    bool PreviewShown() const;
    QPushButton *OKButton() const { return FOK; }
    TMinutesDataRenderDesign *CurrentDesign() const { return FCurrentDesign.get(); }
    int PictureCount() const { return FPictures.Count(); }

    // The paper sizes offered: their text and their paper code.
    static QList<QPair<QString, int>> PaperSizeList();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitDialog();
    void PrepareDialog();
    void UpdateControls();
    bool CanStore() const;
    void StoreValues();

    // Renders the selected design into the preview; a file that cannot be
    // read, or whose design is unknown, leaves the preview empty with its
    // error in place of the pages.
    void RenderSelected();
    void ApplyPaper();
    void ShowPreviewText(const QString &text);
    QString SelectedFile() const;
    int SelectedPaperSize() const;

    QLabel *FTitle;
    QListWidget *FDesignList;
    QComboBox *FPaperSize;
    QRadioButton *FPortrait;
    QRadioButton *FLandscape;
    TZoomTrackBar *FZoom;
    TPageHost *FRichText;
    QLabel *FEmptyLabel;
    QStackedLayout *FPreviewStack;
    QPushButton *FOK;
    QPushButton *FCancel;
    TSavedForm *FSavedForm;

    std::unique_ptr<TRenderer> FRichTextRenderer;
    std::unique_ptr<TMinutesDataRenderDesign> FCurrentDesign;
    TMinutesData *FMinutesData;
    TPictureList FPictures;
    TDesignStrings FDesigns;
    bool FPrepared = false;
    bool FUpdatingZoom = false;
    QPoint FDragOffset;
};

// When a design is offered, shows the chooser modally titled title; on OK
// fills style and gives true.
bool ExecuteDesignSelect(QWidget *owner, const QString &title, TMinutesData *minutesData, TPDFExportStyle &style);
