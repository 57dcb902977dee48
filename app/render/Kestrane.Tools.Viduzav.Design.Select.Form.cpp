/*
 * Shows a modal dialog that picks a design file, paper size and orientation for a PDF, with the
 * document previewed in that design. The constructor builds the controls and fills the design
 * list; the first show loads the stored settings and renders once. After that, a new design goes
 * through RenderSelected, and a new paper or orientation through ApplyPaper, which ends there too.
 * FPrepared holds rendering back until the settings are in, and OK is enabled only while the
 * current design has given pages. ExecuteDesignSelect runs the dialog and copies the choice out
 * after OK.
 */
#include "Kestrane.Tools.Viduzav.Design.Select.Form.h"

#include "GnuGetTextEx.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "TSavedFormUnit.h"
#include "os/Registry.h"
#include "pagehost/PageHost.h"
#include "ui/ZoomTrackBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int ZoomMin = 10;
constexpr int ZoomMax = 250;
// The stored zoom that stands for the automatic one.
constexpr int AutoZoomLevel = 100;

} // namespace

TFormDesignSelect::TFormDesignSelect(QWidget *owner, const QString &title, TMinutesData *minutesData)
    : TLocForm(owner)
    , FRichTextRenderer(std::make_unique<TRenderer>())
    , FMinutesData(minutesData)
{
    setObjectName(QStringLiteral("FormDesignSelect"));
    setWindowTitle(title);
    resize(980, 720);

    FTitle = new QLabel(title, this);
    FTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = FTitle->font();
    titleFont.setPointSize(titleFont.pointSize() + 5);
    FTitle->setFont(titleFont);
    // The label's mouse events come to eventFilter, which moves the window with them.
    FTitle->installEventFilter(this);

    FDesignList = new QListWidget(this);
    FDesignList->setObjectName(QStringLiteral("lbDesigns"));
    FPaperSize = new QComboBox(this);
    FPaperSize->setObjectName(QStringLiteral("cbPaperSize"));
    // Each item carries its paper code as data, which SelectedPaperSize and findData use, so the
    // order of the list need not follow the codes.
    for (const auto &[text, code] : PaperSizeList())
        FPaperSize->addItem(text, code);
    FPortrait = new QRadioButton(Translate(QStringLiteral("Hochformat")), this);
    FLandscape = new QRadioButton(Translate(QStringLiteral("Querformat")), this);
    FPortrait->setChecked(true);
    FZoom = new TZoomTrackBar(ZoomMin, ZoomMax, this);
    FZoom->setObjectName(QStringLiteral("tbZoom"));
    FZoom->setTickInterval(10);
    FZoom->setPageStep(10);

    auto *options = new QVBoxLayout;
    options->addWidget(new QLabel(Translate(QStringLiteral("Druckvorlage:")), this));
    options->addWidget(FDesignList, 1);
    options->addWidget(new QLabel(Translate(QStringLiteral("Papierformat:")), this));
    options->addWidget(FPaperSize);
    options->addWidget(new QLabel(Translate(QStringLiteral("Ausrichtung:")), this));
    options->addWidget(FPortrait);
    options->addWidget(FLandscape);
    options->addWidget(new QLabel(Translate(QStringLiteral("Zoom:")), this));
    options->addWidget(FZoom);

    FRichText = new TPageHost(this);
    FRichText->setObjectName(QStringLiteral("RichText"));
    FEmptyLabel = new QLabel(this);
    FEmptyLabel->setObjectName(QStringLiteral("lblEmpty"));
    FEmptyLabel->setAlignment(Qt::AlignCenter);
    FEmptyLabel->setWordWrap(true);
    FEmptyLabel->setText(Translate(QStringLiteral("Es sind keine Daten für diesen Ausdruck vorhanden.")));
    // The stack shows either the pages or the label, which holds the reason why there are none.
    auto *previewStack = FPreviewStack = new QStackedLayout;
    previewStack->addWidget(FRichText);
    previewStack->addWidget(FEmptyLabel);

    FOK = new QPushButton(Translate(QStringLiteral("OK")), this);
    FOK->setDefault(true);
    FCancel = new QPushButton(Translate(QStringLiteral("Abbrechen")), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);

    auto *body = new QHBoxLayout;
    body->addLayout(options, 0);
    body->addLayout(previewStack, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FTitle);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    FSavedForm = new TSavedForm(this);
    // Loading is done by PrepareDialog and saving by done, both through the settings store.
    FSavedForm->SetAutoLoad(false);
    FSavedForm->SetSavedName(QStringLiteral("Kestrane.Viduzav.DesignSelect"));
    FSavedForm->SetSavedArgs(saPosition | saSize);

    connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Until FPrepared is set, the selection changes made while filling the list and restoring the
    // settings must not render; PrepareDialog renders once at its end.
    connect(FDesignList, &QListWidget::currentRowChanged, this, [this] {
        if (FPrepared)
            RenderSelected();
    });
    connect(FPaperSize, &QComboBox::currentIndexChanged, this, [this] {
        if (FPrepared)
            ApplyPaper();
    });
    // The two radio buttons share a parent and so exclude each other: choosing either one toggles
    // the landscape button, and one connection covers both directions.
    connect(FLandscape, &QRadioButton::toggled, this, [this] {
        if (FPrepared)
            ApplyPaper();
    });
    // Moving the bar is a manual zoom and ends the automatic one. FUpdatingZoom marks positions
    // set from the host below; without it, an automatic zoom shown on the bar could come back as a
    // manual one and switch the automatic mode off.
    FZoom->OnChange = [this] {
        if (FUpdatingZoom)
            return;
        FRichText->SetAutoZoom(false);
        FRichText->SetZooming(FZoom->Position());
    };
    FRichText->OnZoomChanged = [this] {
        FUpdatingZoom = true;
        FZoom->SetPosition(FRichText->Zooming());
        FUpdatingZoom = false;
    };

    // The list is filled only after all controls and connections exist.
    InitDialog();
    DoCreate();
}

TFormDesignSelect::~TFormDesignSelect()
{
    // The callbacks capture this form. Its own members, FPictures among them, are destroyed before
    // the base class deletes the child widgets, so the host has to let go of both here.
    FZoom->OnChange = nullptr;
    FRichText->OnZoomChanged = nullptr;
    // The host's pages draw the pictures; they go first.
    FRichText->ClearBody();
}

// The codes are written to the settings and passed to the host, so renumbering them would change
// the meaning of stored values.
QList<QPair<QString, int>> TFormDesignSelect::PaperSizeList()
{
    // "Excecutive" is how the users have always seen it.
    return {{QStringLiteral("Letter"), 1}, {QStringLiteral("Legal"), 2}, {QStringLiteral("Excecutive"), 3},
            {QStringLiteral("A1"), 4},     {QStringLiteral("A2"), 5},    {QStringLiteral("A3"), 6},
            {QStringLiteral("A4"), 7},     {QStringLiteral("A5"), 8},    {QStringLiteral("A6"), 9}};
}

// Row i of the list stands for FDesigns.at(i), which SelectedFile relies on; the list must
// therefore not be sorted or filtered on its own.
void TFormDesignSelect::InitDialog()
{
    FDesigns = OfferedDesignStrings();
    for (const TDesignString &line : FDesigns)
        FDesignList->addItem(line.Text);
}

// Restores placement, design, paper, orientation and zoom, then renders once through ApplyPaper.
void TFormDesignSelect::PrepareDialog()
{
    TRegistryIniFile *settings = SettingsStore();
    FSavedForm->IniLoad(settings);
    const int index =
        IndexOfDesignFile(FDesigns, settings->ReadString(Options::Section, Options::PrintTemplateName, QString()));
    FDesignList->setCurrentRow(index);
    const int paper =
        settings->ReadInteger(Options::Section, Options::PrintPDFPaperSize, Options::PrintPDFPaperSizeDefault);
    // findData gives -1 for a code that is not offered. A stored 7 selects A4, while a stored 12
    // falls back to the default paper.
    const int paperIndex = FPaperSize->findData(paper);
    FPaperSize->setCurrentIndex(paperIndex >= 0 ? paperIndex : FPaperSize->findData(Options::PrintPDFPaperSizeDefault));
    const bool landscape =
        settings->ReadBool(Options::Section, Options::PrintPDFLandscape, Options::PrintPDFLandscapeDefault);
    (landscape ? FLandscape : FPortrait)->setChecked(true);
    const int zoom = settings->ReadInteger(Options::Section, Options::PrintPDFZoom, Options::PrintPDFZoomDefault);
    // For the automatic level the host's zoom mode is left as it is; another value switches to
    // manual and sets it, so a stored 80 shows the pages at 80.
    if (zoom != AutoZoomLevel) {
        FRichText->SetAutoZoom(false);
        FRichText->SetZooming(zoom);
    }
    // From here on the controls render by themselves, and a later show does not load the settings
    // again.
    FPrepared = true;
    ApplyPaper();
}

// Each path through RenderSelected ends here, so the buttons match what the preview shows.
void TFormDesignSelect::UpdateControls()
{
    FOK->setEnabled(CanStore());
    FZoom->setEnabled(FPictures.Count() > 0);
}

// Needs a design that rendered without an error, at least one picture, and content in the document
// as that design judges it. The text IsEmpty may fill in is not used here.
bool TFormDesignSelect::CanStore() const
{
    QString text;
    return FCurrentDesign && FPictures.Count() > 0 && !FCurrentDesign->IsEmpty(text);
}

// Called only once CanStore has agreed. The zoom is absent because done keeps it on Cancel too.
void TFormDesignSelect::StoreValues()
{
    TRegistryIniFile *settings = SettingsStore();
    settings->WriteString(Options::Section, Options::PrintTemplateName, SelectedFile());
    settings->WriteInteger(Options::Section, Options::PrintPDFPaperSize, SelectedPaperSize());
    settings->WriteBool(Options::Section, Options::PrintPDFLandscape, FLandscape->isChecked());
}

// Reads the controls directly, so it has to be called while the form still exists, as
// ExecuteDesignSelect does after exec.
TPDFExportStyle TFormDesignSelect::Style() const
{
    TPDFExportStyle style;
    style.DesignTemplate = SelectedFile();
    style.Landscape = FLandscape->isChecked();
    style.PaperSize = SelectedPaperSize();
    return style;
}

// Gives an empty name when no row is selected, which RenderSelected takes as nothing to render.
QString TFormDesignSelect::SelectedFile() const
{
    const int row = FDesignList->currentRow();
    return row >= 0 && row < FDesigns.size() ? FDesigns.at(row).Link->Filename() : QString();
}

int TFormDesignSelect::SelectedPaperSize() const { return FPaperSize->currentData().toInt(); }

// The host gets its page format first, so that the rendering that follows already works with the
// new size and orientation.
void TFormDesignSelect::ApplyPaper()
{
    FRichText->SetPageSize(SelectedPaperSize());
    FRichText->SetLandscape(FLandscape->isChecked());
    RenderSelected();
}

bool TFormDesignSelect::PreviewShown() const { return FPreviewStack->currentWidget() == FRichText; }

void TFormDesignSelect::ShowPreviewText(const QString &text)
{
    FEmptyLabel->setText(text);
    FPreviewStack->setCurrentWidget(FEmptyLabel);
}

// Rebuilds the preview from nothing: pages, design and pictures are dropped in that order, since
// the pages draw the pictures.
void TFormDesignSelect::RenderSelected()
{
    FRichText->ClearBody();
    FCurrentDesign.reset();
    FPictures.Clear();
    const QString file = SelectedFile();
    if (!file.isEmpty()) {
        try {
            std::unique_ptr<TMinutesDataRenderDesign> design = CreateDesignFromFile(file);
            design->SetRenderer(FRichTextRenderer.get());
            design->SetMinutesData(FMinutesData);
            RenderDesignPictures(FRichText, design.get(), FPictures);
            // The design becomes current only after its pictures are complete. If anything above
            // throws, FCurrentDesign stays null and CanStore keeps OK disabled.
            FCurrentDesign = std::move(design);
        } catch (const std::exception &e) {
            // A design file is outside input: its error takes the place of
            // the pages, and the user may choose another one.
            FRichText->ClearBody();
            FPictures.Clear();
            // The library's own exceptions carry a QString message; others only offer what(),
            // which is read in the local encoding.
            const auto *error = dynamic_cast<const Exception *>(&e);
            ShowPreviewText(error ? error->Message() : QString::fromLocal8Bit(e.what()));
            UpdateControls();
            return;
        }
    }
    FRichText->ReformatAll();
    QString empty = FEmptyLabel->text();
    // Three outcomes: a design without content shows its own text, a design with content shows the
    // pages, and no selected design shows a blank label.
    if (FCurrentDesign && FCurrentDesign->IsEmpty(empty)) {
        ShowPreviewText(empty);
    } else if (FCurrentDesign) {
        FPreviewStack->setCurrentWidget(FRichText);
    } else {
        ShowPreviewText(QString());
    }
    UpdateControls();
}

// Spontaneous show events come from the window system, such as a restore after minimizing, and do
// not prepare the dialog.
void TFormDesignSelect::showEvent(QShowEvent *event)
{
    TLocForm::showEvent(event);
    if (!FPrepared && !event->spontaneous())
        PrepareDialog();
}

// Both accept and reject end here, so this is the one place where closing can be refused or the
// view saved.
void TFormDesignSelect::done(int r)
{
    // Returning without calling the base leaves the dialog open, so an acceptance that cannot be
    // stored has no effect.
    if (r == QDialog::Accepted) {
        if (!CanStore())
            return;
        StoreValues();
    }
    // The zoom and the placement are the view's, kept however it closes.
    const int zoom = FRichText->AutoZoom() ? AutoZoomLevel : FRichText->Zooming();
    // Automatic zoom is written as 100, a manual one as its own value, matching what PrepareDialog
    // reads.
    WriteSettingsSafely([this, zoom](TRegistryIniFile *settings) {
        settings->WriteInteger(Options::Section, Options::PrintPDFZoom, zoom);
        FSavedForm->IniSave(settings);
    });
    TLocForm::done(r);
}

bool TFormDesignSelect::eventFilter(QObject *watched, QEvent *event)
{
    // The title drags the window.
    if (watched == FTitle && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // The offset from the window's corner to the cursor stays fixed while dragging. With
            // the window at (400, 300) and a press at (500, 310) it is (100, 10); moving the
            // cursor to (520, 330) puts the window at (420, 320).
            FDragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        // A move event has no button of its own, so the held buttons are tested instead.
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            move(mouse->globalPosition().toPoint() - FDragOffset);
            return true;
        }
    }
    return TLocForm::eventFilter(watched, event);
}

// On false, style is left untouched, whether no design was available or the user cancelled.
bool ExecuteDesignSelect(QWidget *owner, const QString &title, TMinutesData *minutesData, TPDFExportStyle &style)
{
    if (!DesignTemplatesAvailable())
        return false;
    TFormDesignSelect form(owner, title, minutesData);
    if (form.exec() != QDialog::Accepted)
        return false;
    style = form.Style();
    return true;
}
