#pragma once

// The backstage print page: a printer and a print design to choose, the open
// document previewed in that design page by page, printing, and the way to
// the design manager.

#include "Kestrane.Tools.Viduzav.Main.FormIntf.h"
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPrinter;
class QPushButton;
class QSpinBox;
class QStackedLayout;
class TMinutesData;
class TMinutesDataRenderDesign;
class TPageHost;
class TRenderer;
class TZoomTrackBar;

class TFramePreviewPrintRenderer : public QWidget, public IFormPartInterface
{
    Q_OBJECT
public:
    explicit TFramePreviewPrintRenderer(QWidget *parent = nullptr);
    ~TFramePreviewPrintRenderer() override;

    void InitPart(IFormMainInterface *owner) override;
    void ShowPart() override;
    void RegisterChangeHandler(std::function<void()> handler) override;

    // Loads the selected design and renders the preview.
    void SelectDesign();
    // Opens the design manager on the page's document, then offers the
    // designs anew.
    void DoEditTemplates();
    // Scans the three design lists and offers their designs.
    void BuildDesignList();
    void UpdateControls();
    // Asks through the host's print dialog and prints the pages shown; a
    // printer that fails is told to the user.
    void Print();
    void SelectPrinter(int index);

    // The printer the page prints on, the one selected in the list.
    QPrinter *Printer() const { return FPrinter.get(); }
    TMinutesData *MinutesData() const { return FMinutesData.get(); }
    TMinutesDataRenderDesign *CurrentDesign() const { return FCurrentDesign.get(); }
    bool DesignNotLoaded() const { return FDesignNotLoaded; }
    const TPictureList &Pictures() const { return FPictures; }
    // Whether the pages are shown, not a text in their place.
    bool PreviewShown() const;

    // The printers offered; the system's print queues unless set (tests).
    std::function<QStringList()> OnListPrinters;
    // Runs the design manager in its stead when set (tests).
    std::function<void(TMinutesData *minutesData, const QString &path)> OnEditTemplates;

    QComboBox *cbxPrinters = nullptr;
    QListWidget *lbxStyles = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnPrinterProperties = nullptr;
    QPushButton *btnCustomize = nullptr;
    QSpinBox *edCopies = nullptr;
    QLabel *lblEmpty = nullptr;
    TPageHost *RichText = nullptr;
    TZoomTrackBar *tbZoom = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FillPrinters();
    void ShowEmptyText(const QString &text);
    QString SelectedDesignFile() const;

    IFormMainInterface *FOwner = nullptr;
    std::unique_ptr<TMinutesData> FMinutesData;
    bool FDesignNotLoaded = true;
    std::unique_ptr<TRenderer> FRichTextRenderer;
    std::unique_ptr<TMinutesDataRenderDesign> FCurrentDesign;
    TPictureList FPictures;
    std::unique_ptr<QPrinter> FPrinter;
    QStringList FDesignFiles;
    QStackedLayout *FPreviewStack = nullptr;
    bool FUpdatingZoom = false;
    bool FFillingList = false;
};
