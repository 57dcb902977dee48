/*
 * Shows a design page by page in a modal window by lending it this window's renderer and document
 * and recording one picture per page for the page host to draw. The constructor builds the
 * controls and notes what the design was bound to. The first showEvent restores the settings,
 * binds the design and renders. Printing replays the recorded pictures, while new paper records
 * them again. done stores the zoom level and window placement, and the destructor hands the design
 * back.
 */
#include "KV.Viduzav.Design.Preview.Form.h"

#include "GnuGetTextEx.h"
#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "SmartComps.h"
#include "TSavedFormUnit.h"
#include "os/Registry.h"
#include "pagehost/PageHost.h"
#include "rtl/FormatSettings.h"
#include "ui/ZoomTrackBar.h"

#include <QAction>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int ZoomMin = 10;
constexpr int ZoomMax = 250;

} // namespace

// The former renderer and document are read here, before showEvent replaces them, so the
// destructor can put them back even if the window was never shown.
TFormGenericDesignPreview::TFormGenericDesignPreview(QWidget *owner, TMinutesData *minutesData,
                                                     TMinutesDataRenderDesign *design)
    : TLocForm(owner)
    , FTemplate(design)
    , FRichTextRenderer(std::make_unique<TRenderer>())
    , FMinutesData(minutesData)
    , FFormerRenderer(design ? design->Renderer() : nullptr)
    , FFormerMinutesData(design ? design->MinutesData() : nullptr)
{
    Q_ASSERT(design); // the callers always preview a design they made
    setObjectName(QStringLiteral("FormGenericDesignPreview"));
    setWindowTitle(Translate(QStringLiteral("Vorschau")));
    resize(1000, 760);

    auto *toolbar = new QToolBar(Translate(QStringLiteral("Vorschau")), this);
    toolbar->setObjectName(QStringLiteral("barPreview"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The object name is the key by which Action() finds the action again, so a name changed here
    // must also change in UpdatePageControls.
    auto newAction = [this, toolbar](const QString &name, const QString &caption) {
        auto *action = new QAction(Translate(caption), this);
        action->setObjectName(name);
        toolbar->addAction(action);
        QWidget::addAction(action);
        return action;
    };
    QAction *close = newAction(QStringLiteral("actClose"), QStringLiteral("Schließen"));
    // reject ends in done, so leaving with Escape stores the zoom level and placement as well.
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    QAction *setup = newAction(QStringLiteral("actChangePaperFormat"), QStringLiteral("Drucker einrichten..."));
    connect(setup, &QAction::triggered, this, [this] {
        // The page rectangle comes from the host's paper, so a confirmed change needs a new
        // layout; a cancelled dialog keeps the pictures.
        if (FRichText->PrinterSetupDialog())
            RenderPages();
    });
    QAction *print = newAction(QStringLiteral("actPrint"), QStringLiteral("Drucken..."));
    connect(print, &QAction::triggered, this, [this] {
        // Qt does not support exceptions that leave a slot, so a failed print is reported here.
        try {
            Print();
        } catch (const std::exception &e) {
            MsgDlg(e);
        }
    });
    toolbar->addSeparator();
    QAction *first = newAction(QStringLiteral("actFirstPage"), QStringLiteral("Erste Seite"));
    first->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    connect(first, &QAction::triggered, this, [this] { GoToPage(0); });
    QAction *prior = newAction(QStringLiteral("actPriorPage"), QStringLiteral("Vorherige Seite"));
    // The neighbouring page is passed on unchecked; UpdatePageControls disables the action at
    // either end.
    connect(prior, &QAction::triggered, this, [this] { GoToPage(FRichText->CurrentPage() - 1); });
    QAction *next = newAction(QStringLiteral("actNextPage"), QStringLiteral("Nächste Seite"));
    connect(next, &QAction::triggered, this, [this] { GoToPage(FRichText->CurrentPage() + 1); });
    QAction *last = newAction(QStringLiteral("actLastPage"), QStringLiteral("Letzte Seite"));
    last->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    connect(last, &QAction::triggered, this, [this] { GoToPage(FRichText->PageCount() - 1); });
    FPageLabel = new QLabel(this);
    FPageLabel->setObjectName(QStringLiteral("lblPage"));
    FPageLabel->setContentsMargins(8, 0, 8, 0);
    toolbar->addWidget(FPageLabel);
    toolbar->addSeparator();
    FZoom = new TZoomTrackBar(ZoomMin, ZoomMax, this);
    FZoom->setObjectName(QStringLiteral("tbZoom"));
    FZoom->setTickInterval(10);
    FZoom->setPageStep(10);
    FZoom->setFixedWidth(160);
    toolbar->addWidget(FZoom);

    FRichText = new TPageHost(this);
    FRichText->setObjectName(QStringLiteral("RichText"));
    FRichText->SetAutoZoom(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(FRichText, 1);

    FSavedForm = new TSavedForm(this);
    // Loading is left to showEvent and saving to done, which use the same settings store as the
    // zoom level.
    FSavedForm->SetAutoLoad(false);
    FSavedForm->SetSavedName(QStringLiteral("Kestrane.Viduzav.DesignPreview"));
    FSavedForm->SetSavedArgs(saPosition | saSize);

    FZoom->OnChange = [this] { FRichText->SetZooming(FZoom->Position()); };
    // Scrolling can change the current page without GoToPage, so the label and the actions follow
    // the scroll bar too.
    connect(FRichText->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdatePageControls(); });
    DoCreate();
}

TFormGenericDesignPreview::~TFormGenericDesignPreview()
{
    // The zoom bar and the host are child widgets and outlive this body and the members. The
    // callback holds this window, and the host's draw functions point into FPictures, so both are
    // dropped first.
    FZoom->OnChange = nullptr;
    FRichText->ClearBody();
    // The window's renderer goes with it; the design must not keep it.
    FTemplate->SetRenderer(FFormerRenderer);
    FTemplate->SetMinutesData(FFormerMinutesData);
}

QAction *TFormGenericDesignPreview::Action(const QString &name) const { return findChild<QAction *>(name); }

void TFormGenericDesignPreview::GoToPage(int page)
{
    FRichText->SetCurrentPage(page);
    // Updated directly because the scroll bar sends no valueChanged when its value stays the same.
    UpdatePageControls();
}

void TFormGenericDesignPreview::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!FRichText->PrintDialog(&printer))
        return;
    // The pages shown are the ones printed: the pictures are replayed, not
    // laid out again for the printer.
    PrintPagePictures(&printer, FPictures);
}

void TFormGenericDesignPreview::RenderPages()
{
    // The design must already have its renderer. The host is reformatted after the pictures are
    // appended, and the controls come last because they read its page count.
    RenderDesignPictures(FRichText, FTemplate, FPictures);
    FRichText->ReformatAll();
    UpdatePageControls();
}

void TFormGenericDesignPreview::UpdatePageControls()
{
    const int count = FRichText->PageCount();
    const int page = FRichText->CurrentPage();
    // Pages count from 0 but are shown from 1. Page 0 of 3 reads "Seite 1 von 3" with only next
    // and last enabled; on page 2 the test 2 < 2 fails and only first and prior remain. Without
    // pages the label is blank.
    FPageLabel->setText(count > 0 ? Format(Translate(QStringLiteral("Seite %d von %d")), page + 1, count) : QString());
    Action(QStringLiteral("actFirstPage"))->setEnabled(page > 0);
    Action(QStringLiteral("actPriorPage"))->setEnabled(page > 0);
    Action(QStringLiteral("actNextPage"))->setEnabled(page >= 0 && page < count - 1);
    Action(QStringLiteral("actLastPage"))->setEnabled(page >= 0 && page < count - 1);
}

void TFormGenericDesignPreview::showEvent(QShowEvent *event)
{
    TLocForm::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // They and later shows must not reload the settings or render again.
    if (FShown || event->spontaneous())
        return;
    FShown = true;
    TRegistryIniFile *settings = SettingsStore();
    FSavedForm->IniLoad(settings);
    FZoom->SetPosition(settings->ReadInteger(Options::Section, Options::ViewsDesignPreviewZoomLevel,
                                             Options::ViewsDesignPreviewZoomLevelDefault));
    // Set directly so that the host gets the level whether or not SetPosition calls OnChange.
    FRichText->SetZooming(FZoom->Position());
    // Both bindings must precede RenderPages, which lays out through the design's renderer.
    FTemplate->SetRenderer(FRichTextRenderer.get());
    FTemplate->SetMinutesData(FMinutesData);
    RenderPages();
}

void TFormGenericDesignPreview::done(int r)
{
    // The level is the bar's position, as it is read back when the window
    // opens again.
    const int level = FZoom->Position();
    WriteSettingsSafely([this, level](TRegistryIniFile *settings) {
        settings->WriteInteger(Options::Section, Options::ViewsDesignPreviewZoomLevel, level);
        FSavedForm->IniSave(settings);
    });
    TLocForm::done(r);
}

bool ExecuteDesignPreview(QWidget *owner, TMinutesData *minutesData, TMinutesDataRenderDesign *design)
{
    // The form is destroyed before the function returns, so the caller gets its design back with
    // the former renderer and document. The dialog result is not used.
    TFormGenericDesignPreview form(owner, minutesData, design);
    form.setWindowState(Qt::WindowMaximized);
    form.exec();
    return true;
}
