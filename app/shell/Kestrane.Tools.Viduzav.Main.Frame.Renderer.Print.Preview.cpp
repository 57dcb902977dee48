/*
 * Renders the open document through a chosen design into a list of page pictures, shows them in a
 * page host and prints the same pictures. InitPart fills the printer and design lists without
 * rendering. ShowPart then has the owner store the document in the page's own TMinutesData and
 * calls SelectDesign, which rebuilds FCurrentDesign and FPictures. A new printer, a new row or a
 * return from the design manager leads back to SelectDesign. UpdateControls derives the buttons
 * and the visible side of the stack from FDesignNotLoaded and the design, so it has to run after
 * either changes.
 */
#include "Kestrane.Tools.Viduzav.Main.Frame.Renderer.Print.Preview.h"

#include "GnuGetTextEx.h"
#include "KV.Viduzav.Design.Manager.Form.h"
#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "SmartComps.h"
#include "os/Registry.h"
#include "pagehost/PageHost.h"
#include "ui/ZoomTrackBar.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int ZoomMin = 10;
constexpr int ZoomMax = 250;

// Changes only the weight of the label's own font, so family and size stay as they are. The parent
// owns the label.
QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// Builds the widgets first and connects them last, so no handler can meet a member that is still
// null. The lists stay empty until InitPart.
TFramePreviewPrintRenderer::TFramePreviewPrintRenderer(QWidget *parent)
    : QWidget(parent)
    , FMinutesData(std::make_unique<TMinutesData>())
    , FRichTextRenderer(std::make_unique<TRenderer>())
    , FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("FramePreviewPrintRenderer"));

    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("pnlSettings"));
    side->setFixedWidth(300);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(16, 16, 16, 16);

    btnPrint = new QPushButton(Translate(QStringLiteral("Drucken...")), side);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setMinimumHeight(48);
    column->addWidget(btnPrint);
    auto *copies = new QWidget(side);
    auto *copiesRow = new QHBoxLayout(copies);
    copiesRow->setContentsMargins(0, 0, 0, 0);
    copiesRow->addWidget(new QLabel(Translate(QStringLiteral("Exemplare:")), copies));
    edCopies = new QSpinBox(copies);
    edCopies->setObjectName(QStringLiteral("edCopies"));
    edCopies->setRange(1, 999);
    copiesRow->addWidget(edCopies);
    // The print dialog asks for the copies.
    copies->hide();
    column->addWidget(copies);
    column->addSpacing(12);

    column->addWidget(Caption(Translate(QStringLiteral("Drucker")), side));
    cbxPrinters = new QComboBox(side);
    cbxPrinters->setObjectName(QStringLiteral("cbxPrinters"));
    column->addWidget(cbxPrinters);
    btnPrinterProperties = new QPushButton(Translate(QStringLiteral("Druckereigenschaften...")), side);
    btnPrinterProperties->setObjectName(QStringLiteral("btnPrinterProperties"));
    column->addWidget(btnPrinterProperties, 0, Qt::AlignRight);
    column->addSpacing(12);

    column->addWidget(Caption(Translate(QStringLiteral("Druckvorlagen")), side));
    lbxStyles = new QListWidget(side);
    lbxStyles->setObjectName(QStringLiteral("lbxStyles"));
    column->addWidget(lbxStyles, 1);
    btnCustomize = new QPushButton(Translate(QStringLiteral("Anpassen...")), side);
    btnCustomize->setObjectName(QStringLiteral("btnCustomize"));
    column->addWidget(btnCustomize, 0, Qt::AlignRight);

    auto *preview = new QWidget(this);
    preview->setObjectName(QStringLiteral("pnlPreview"));
    auto *previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(0);
    auto *pages = new QWidget(preview);
    // The stack shows one widget at a time, and the first one added becomes current. The text is
    // therefore what stands here until a design has been rendered.
    FPreviewStack = new QStackedLayout(pages);
    lblEmpty = new QLabel(Translate(QStringLiteral("Es sind keine Daten für diesen Ausdruck vorhanden.")), pages);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->setAlignment(Qt::AlignCenter);
    lblEmpty->setWordWrap(true);
    RichText = new TPageHost(pages);
    RichText->setObjectName(QStringLiteral("RichText"));
    FPreviewStack->addWidget(lblEmpty);
    FPreviewStack->addWidget(RichText);
    previewColumn->addWidget(pages, 1);
    auto *zoomRow = new QHBoxLayout;
    zoomRow->setContentsMargins(8, 4, 8, 4);
    zoomRow->addStretch(1);
    tbZoom = new TZoomTrackBar(ZoomMin, ZoomMax, preview);
    tbZoom->setObjectName(QStringLiteral("tbZoom"));
    tbZoom->setTickInterval(10);
    tbZoom->setPageStep(10);
    tbZoom->setFixedWidth(180);
    zoomRow->addWidget(tbZoom);
    previewColumn->addLayout(zoomRow);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(side);
    layout->addWidget(preview, 1);

    connect(cbxPrinters, &QComboBox::currentIndexChanged, this, [this](int index) { SelectPrinter(index); });
    // BuildDesignList changes rows while it fills the list; the flag keeps those changes from
    // rendering a design.
    connect(lbxStyles, &QListWidget::currentRowChanged, this, [this] {
        if (!FFillingList)
            SelectDesign();
    });
    connect(btnPrinterProperties, &QPushButton::clicked, this, [this] {
        if (RichText->PrinterSetupDialog())
            SelectDesign();
    });
    connect(btnPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(btnCustomize, &QPushButton::clicked, this, [this] { DoEditTemplates(); });
    // A zoom chosen by hand ends the automatic zoom. The guard tells such a change from one the
    // page itself passes on: without it, showing the host's zoom on the bar would come back here
    // and switch the automatic zoom off.
    tbZoom->OnChange = [this] {
        if (FUpdatingZoom)
            return;
        RichText->SetAutoZoom(false);
        RichText->SetZooming(tbZoom->Position());
    };
    // The way back, from the host to the bar, marked by the flag so that it isn't taken for the
    // user's hand.
    RichText->OnZoomChanged = [this] {
        FUpdatingZoom = true;
        tbZoom->SetPosition(RichText->Zooming());
        FUpdatingZoom = false;
    };
}

TFramePreviewPrintRenderer::~TFramePreviewPrintRenderer()
{
    // Both handlers use this object, and the child widgets are deleted only in the base class
    // destructor, after members such as FPictures are gone. Detaching them first keeps a late zoom
    // message from reaching a page half destroyed.
    tbZoom->OnChange = nullptr;
    RichText->OnZoomChanged = nullptr;
    // The host draws the pictures; it must not outlive them with its pages.
    RichText->ClearBody();
}

void TFramePreviewPrintRenderer::InitPart(IFormMainInterface *owner)
{
    FOwner = owner;
    FillPrinters();
    BuildDesignList();
}

// Fetches the document anew each time the page is shown, so the preview follows edits made in
// between. Without an owner the page keeps the data it has.
void TFramePreviewPrintRenderer::ShowPart()
{
    if (FOwner)
        FOwner->StoreMinutesData(FMinutesData.get());
    SelectDesign();
    UpdateControls();
}

// The handler is dropped, as this page reports no changes of the document.
void TFramePreviewPrintRenderer::RegisterChangeHandler(std::function<void()>) {}

// Selects the default printer, or the first one if the default isn't listed: for the names A and B
// with default B the index is 1, with default C indexOf gives -1 and max makes it 0. An empty list
// gives -1 and leaves the printer's name alone. Signals are blocked, so SelectPrinter doesn't run
// and the name has to be set here.
void TFramePreviewPrintRenderer::FillPrinters()
{
    const QStringList names = OnListPrinters ? OnListPrinters() : QPrinterInfo::availablePrinterNames();
    const QString current = OnListPrinters ? QString() : QPrinterInfo::defaultPrinterName();
    const QSignalBlocker quiet(cbxPrinters);
    cbxPrinters->clear();
    cbxPrinters->addItems(names);
    const int index = names.isEmpty() ? -1 : std::max(0, int(names.indexOf(current)));
    cbxPrinters->setCurrentIndex(index);
    if (index >= 0)
        FPrinter->setPrinterName(names.at(index));
}

// Index -1, no printer selected, only updates the buttons; the pages shown stay.
void TFramePreviewPrintRenderer::SelectPrinter(int index)
{
    UpdateControls();
    if (index < 0)
        return;
    const QString name = cbxPrinters->itemText(index);
    FPrinter->setPrinterName(name);
    // The new printer's paper, when it is one the designs know.
    const int code = TPageHost::CodeOfPageSize(QPrinterInfo::printerInfo(name).defaultPageSize());
    // Without a known code the host keeps its present page size.
    if (code > 0)
        RichText->SetPageSize(code);
    SelectDesign();
}

// Each row of lbxStyles belongs to the entry of FDesignFiles at the same index, so both are filled
// in one loop. Nothing is rendered here; a caller that wants the new selection shown calls
// SelectDesign afterwards.
void TFramePreviewPrintRenderer::BuildDesignList()
{
    ScanUserDesignFiles();
    ScanDefaultDesignFiles();
    ScanCompanyDesignFiles();
    const TDesignStrings strings = OfferedDesignStrings();
    // The file name SelectDesign wrote when it last rendered a design.
    const QString stored = SettingsStore()->ReadString(Options::Section, Options::PrintTemplateName, QString());
    FFillingList = true;
    lbxStyles->clear();
    FDesignFiles.clear();
    for (const TDesignString &line : strings) {
        lbxStyles->addItem(line.Text);
        FDesignFiles << line.Link->Filename();
    }
    lbxStyles->setCurrentRow(IndexOfDesignFile(strings, stored));
    FFillingList = false;
}

// Empty when no row is selected, which SelectDesign takes as having no design.
QString TFramePreviewPrintRenderer::SelectedDesignFile() const
{
    const int row = lbxStyles->currentRow();
    return row < 0 || row >= FDesignFiles.size() ? QString() : FDesignFiles.at(row);
}

void TFramePreviewPrintRenderer::ShowEmptyText(const QString &text)
{
    lblEmpty->setText(text);
    FPreviewStack->setCurrentWidget(lblEmpty);
}

bool TFramePreviewPrintRenderer::PreviewShown() const { return FPreviewStack->currentWidget() == RichText; }

// Ends in one of three states: no design selected, design not loadable, or pages rendered. The
// first two set FDesignNotLoaded and put their own text in place of the pages.
void TFramePreviewPrintRenderer::SelectDesign()
{
    const QString fileName = SelectedDesignFile();
    if (fileName.isEmpty()) {
        // Design and pictures of an earlier selection are still held on this path; the flag keeps
        // Print and UpdateControls from using them.
        FDesignNotLoaded = true;
        ShowEmptyText(Translate(QStringLiteral("Es sind keine Druckvorlagen vorhanden...")));
        UpdateControls();
        return;
    }
    BeginHourglassCursor();
    std::unique_ptr<TMinutesDataRenderDesign> design;
    // A file that throws while loading is treated like one that yields no design: the page says so
    // in its text, without a message box.
    try {
        design = CreateDesignFromFile(fileName);
    } catch (const std::exception &) {
        design.reset();
    }
    // The host draws from FPictures, so it gives up its pages before the pictures go.
    RichText->ClearBody();
    FPictures.Clear();
    FCurrentDesign.reset();
    if (!design) {
        FDesignNotLoaded = true;
        ShowEmptyText(Translate(QStringLiteral("Diese Druckvorlage kann nicht geladen werden...")));
        EndHourglassCursor();
        UpdateControls();
        return;
    }
    FCurrentDesign = std::move(design);
    // The design gets plain pointers while the page keeps ownership. Renderer and document are
    // declared before FCurrentDesign in the class and so are destroyed after it. All of this has
    // to be set before the pages are rendered.
    FCurrentDesign->SetRenderer(FRichTextRenderer.get());
    FCurrentDesign->SetMinutesData(FMinutesData.get());
    if (FOwner)
        FCurrentDesign->SetMinutesFilename(FOwner->GetMinutesFilename());
    FDesignNotLoaded = false;
    // Every page at once; the host is reformatted once at the end.
    RenderDesignPictures(RichText, FCurrentDesign.get(), FPictures);
    RichText->ReformatAll();
    RichText->SetCurrentPage(0);
    EndHourglassCursor();
    UpdateControls();
    // Reached only with a design that loaded, so a broken file doesn't replace the remembered
    // choice.
    SettingsStore()->WriteString(Options::Section, Options::PrintTemplateName, fileName);
}

// With FDesignNotLoaded set, the test stops before it touches the design, and the text
// SelectDesign chose stays. Otherwise an empty design shows the reason it put into reference, or
// the general sentence if it gave none.
void TFramePreviewPrintRenderer::UpdateControls()
{
    QString reference;
    const bool empty = FDesignNotLoaded || !FCurrentDesign || FCurrentDesign->IsEmpty(reference);
    if (!FDesignNotLoaded) {
        lblEmpty->setText(reference.isEmpty()
                              ? Translate(QStringLiteral("Es sind keine Daten für diesen Ausdruck vorhanden."))
                              : reference);
        FPreviewStack->setCurrentWidget(empty ? static_cast<QWidget *>(lblEmpty) : RichText);
    }
    tbZoom->setEnabled(!FDesignNotLoaded && !empty);
    // Printing needs pages and a selected printer; the properties button needs only a printer in
    // the list.
    btnPrint->setEnabled(!FDesignNotLoaded && !empty && cbxPrinters->currentIndex() >= 0);
    btnPrinterProperties->setEnabled(cbxPrinters->count() > 0);
}

// Does nothing without a loaded design or without pages, whatever the state of the button. The
// dialog works on FPrinter, the same printer the job then goes to.
void TFramePreviewPrintRenderer::Print()
{
    if (FDesignNotLoaded || FPictures.Count() == 0)
        return;
    // The job is named after the document in the print queue.
    FPrinter->setDocName(FOwner ? QFileInfo(FOwner->GetMinutesFilename()).completeBaseName() : QString());
    if (!RichText->PrintDialog(FPrinter.get()))
        return;
    try {
        // The pages shown are the pages printed.
        PrintPagePictures(FPrinter.get(), FPictures);
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
    RichText->viewport()->update();
}

void TFramePreviewPrintRenderer::DoEditTemplates()
{
    const QString path = UserDesignFolder();
    if (OnEditTemplates)
        OnEditTemplates(FMinutesData.get(), path);
    else
        ExecuteDesignManager(window(), FMinutesData.get(), path);
    // The designs may have changed in the manager. Filling the list is silent, so the selected
    // design has to be rendered explicitly.
    BuildDesignList();
    SelectDesign();
    UpdateControls();
}

void TFramePreviewPrintRenderer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Shows the host's zoom after the resize; the flag keeps this from ending the automatic zoom.
    FUpdatingZoom = true;
    tbZoom->SetPosition(RichText->Zooming());
    FUpdatingZoom = false;
}
