// The main window apart from editing: its one-second timer (clock, banner
// pictures, update notice, resynchronising the tasks), the window messages
// it understands (update offer, tutor commands, dropped files), the status
// and hint bars, the side panels, zoom and touch mode, the undo drop-down and
// the help key.

#include "Kestrane.Tools.Viduzav.Main.Form.h"

#include "ImageContainer.h"
#include "ImagePnls.h"
#include "KV.Utils.DateTime.h"
#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.Resources.h"
#include "Kestrane.Tools.Viduzav.Website.h"
#include "LocUtils.h"
#include "SmartComps.h"
#include "SmartSkins.h"
#include "SmartUtils.h"
#include "log/LogSessions.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "os/WindowMessages.h"
#include "ui/ActionList.h"
#include "ui/AlertWindow.h"
#include "ui/BackstageView.h"
#include "ui/ControlHelp.h"
#include "ui/Ribbon.h"
#include "ui/RibbonGroup.h"
#include "ui/StatusBarPanels.h"
#include "ui/ZoomTrackBar.h"
#include "ui/skins/SkinRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <climits>

namespace {

// Builds and runs what surrounds the grid in the main window. CreateViewParts makes the hint bar,
// the notes panel, the splitter and the undo menu, and ApplyViewSettings, which needs them all,
// then gives them their stored sizes. The timer handler refreshes the clock and, once starting is
// over, lets the banner, the update notice and the task synchronisation each decide by its own
// flags whether anything is due. Posted messages come in through event(), while F1 and clicks on
// the banner come through eventFilter(), which sees the events of the whole application.
// FIsStarting keeps changes made during start-up from being taken for the user's.
const QString kProgramName = QStringLiteral("Kestrane Viduzav");
const QString kInstalledVersion = QStringLiteral("6.0.0");
constexpr int UpdateNoticeMs = 120000;
constexpr int BannerWidth = 402;
constexpr int BannerTouchWidth = 540;
constexpr int NotesMinWidth = 175;
constexpr int NotesMaxWidth = 550;
constexpr int NotesDesignedWidth = 250;
constexpr int SearchMinWidth = 175;
constexpr int SearchMaxWidth = 300;
const QColor kHintBarColour(0x2E, 0x8B, 0x57);

// clang-format off
const char kKeyText[] = "Wichtige Tastenbelegungen:  Zeile einfügen: ENTER  |  Zeile oberhalb einfügen: UMSCH+ENTER  "
                        "|  Zeile löschen: STRG+ENTF  | Umbruch im Text: STRG+ENTER  |  Art wechseln: STRG+[1-7]";
// clang-format on

TLogSession *Log() { return LogSessions::Session(QStringLiteral("Main")); }

// Each value replaces the first "%s" still left, so the list follows the order of the places in
// the text. The text, in every translation, needs at least as many places as there are values, and
// a value containing "%s" itself would take in the next one.
QString FillIn(QString text, const QStringList &values)
{
    for (const QString &value : values)
        text.replace(text.indexOf(QStringLiteral("%s")), 2, value);
    return text;
}

// An attribute that must be a whole number; false when it is none.
bool IntegerAttribute(const TImageContainer &container, const QString &name, qint64 &value)
{
    bool ok = false;
    // An empty value fails the conversion as well, so it counts as no number and not as 0.
    value = container.Attributes().Values(name).trimmed().toLongLong(&ok);
    return ok;
}

// Callers must be ready for null when there is no picture of that number.
TImageContainer *Banner(int number)
{
    return GlobalImageContainers()->ItemByName(QStringLiteral("Ads.Banner.") + QString::number(number));
}

} // namespace

// ---- Creation ------------------------------------------------------------------

void TFormMain::CreateViewParts()
{
    // The minutes panel: the hint bar above the client (the grid).
    pnlProtokollMain = new QWidget(FMinutesSheet);
    pnlProtokollMain->setObjectName(QStringLiteral("pnlProtokollMain"));
    auto *mainLayout = new QVBoxLayout(pnlProtokollMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    CreateHintBar();
    mainLayout->addWidget(barProtokollHints);
    // The client leaves the sheet for the new panel, so that the hint bar can sit directly above
    // it and take its height from the grid when shown.
    FClient->setParent(pnlProtokollMain);
    mainLayout->addWidget(FClient, 1);
    CreateNotesPanel();

    // Search panel, minutes panel and notes panel side by side, the two
    // outer ones sized by their splitters.
    auto *sheetLayout = static_cast<QHBoxLayout *>(FMinutesSheet->layout());
    // The sheet must already have a QHBoxLayout, as the cast does not check it. removeWidget only
    // takes a widget out of the layout; the search panel gets its new parent when it is added to
    // the splitter.
    sheetLayout->removeWidget(pnlSearch);
    sheetLayout->removeWidget(FClient);
    splitterMain = new TSmartSplitter(Qt::Horizontal, FMinutesSheet);
    splitterMain->setObjectName(QStringLiteral("splitterMain"));
    // Dragging a handle stops at a panel's minimum width instead of folding it away, so panels
    // disappear only through their visibility.
    splitterMain->setChildrenCollapsible(false);
    splitterMain->SetBevelEdges(beLeft | beRight);
    splitterMain->setHandleWidth(5);
    pnlSearch->setMinimumWidth(SearchMinWidth);
    pnlSearch->setMaximumWidth(SearchMaxWidth);
    splitterMain->addWidget(pnlSearch);
    splitterMain->addWidget(pnlProtokollMain);
    splitterMain->addWidget(pnlMainNotes);
    // Index 1 is the minutes panel, by the order of the addWidget calls above; it takes the extra
    // width when the window grows.
    splitterMain->setStretchFactor(1, 1);
    sheetLayout->addWidget(splitterMain, 1);
    connect(splitterMain, &QSplitter::splitterMoved, this, [this] {
        // Moves during start-up, or while the notes are hidden, say nothing about the width the
        // user wants and must not overwrite the stored one.
        if (FIsStarting || pnlMainNotes->isHidden())
            return;
        const int width = pnlMainNotes->width();
        WriteSettingsSafely([width](TRegistryIniFile *settings) {
            settings->WriteInteger(Options::Section, Options::ViewsNotesWidth, width);
        });
    });

    // The undo drop-down of the quick access bar lists the steps to undo.
    FUndoDropDownGallery = new QMenu(this);
    FUndoDropDownGallery->setObjectName(QStringLiteral("UndoDropDownGallery"));
    connect(FUndoDropDownGallery, &QMenu::aboutToShow, this, [this] { FillUndoDropDownGallery(); });
    connect(FUndoDropDownGallery, &QMenu::hovered, this, [this](QAction *item) {
        // The entries stand newest first from the top of the menu, so the index plus one is the
        // number of steps a click would undo: the third entry gives 3. The info entry at the
        // bottom shows that number, and gets its own caption back when it is hovered itself.
        const int n = FUndoDropDownGallery->actions().indexOf(item) + 1;
        if (item == FUndoDropDownInfo || n <= 0) {
            FUndoDropDownInfo->setText(Translate(QStringLiteral("Abbrechen")));
            return;
        }
        const QString text =
            SmartUtils::CountToStr(n, Translate(QStringLiteral("Rückgängig %d Aktion|Rückgängig %d Aktionen")), true);
        FUndoDropDownInfo->setText(QString(text).replace(QStringLiteral("%d"), QString::number(n)));
    });
    // The undo button may be absent from the quick access bar; the menu then simply stays
    // unattached.
    if (auto *undo = qobject_cast<QToolButton *>(
            FRibbon->QuickAccessBar()->widgetForAction(Action(QStringLiteral("actUndo"))))) {
        undo->setMenu(FUndoDropDownGallery);
        undo->setPopupMode(QToolButton::MenuButtonPopup);
    }

    FUpdateNotice = new TAlertWindow(this);
    FUpdateNotice->OnClick = [this] {
        activateWindow();
        FUpdateNotice->HideAlert();
        // Posted and not called, so that the notice's click handler has returned before
        // OfferUpdate opens its dialogs from event().
        PostMessage(this, WM_USER + 2, 0, 0);
    };

    // Dropped files arrive as the platform's message; F1 asks for help
    // wherever the focus is, also in the program's dialogs.
    DragAcceptFiles(this, true);
    // From here on every event of every object in the application passes through eventFilter,
    // which therefore has to stay cheap.
    qApp->installEventFilter(this);
}

void TFormMain::CreateHintBar()
{
    barProtokollHints = new QWidget(pnlProtokollMain);
    barProtokollHints->setObjectName(QStringLiteral("barProtokollHints"));
    // A plain child widget does not paint its palette's window colour unless this is set; the bar
    // would show its parent's background.
    barProtokollHints->setAutoFillBackground(true);
    QPalette palette = barProtokollHints->palette();
    palette.setColor(QPalette::Window, kHintBarColour);
    palette.setColor(QPalette::WindowText, Qt::white);
    barProtokollHints->setPalette(palette);
    auto *layout = new QHBoxLayout(barProtokollHints);
    layout->setContentsMargins(8, 3, 4, 3);
    lblProtokollBarCaption = new QLabel(barProtokollHints);
    lblProtokollBarCaption->setObjectName(QStringLiteral("lblProtokollBarCaption"));
    lblProtokollBarCaption->setWordWrap(true);
    layout->addWidget(lblProtokollBarCaption, 1);
    btnProtokollUnprotect =
        new QPushButton(Translate(QStringLiteral("Protokollschutz aufheben...")), barProtokollHints);
    btnProtokollUnprotect->setObjectName(QStringLiteral("btnProtokollUnprotect"));
    btnProtokollUnprotect->setAutoDefault(false);
    // Without focus the button can be clicked while the keyboard stays with the grid.
    btnProtokollUnprotect->setFocusPolicy(Qt::NoFocus);
    connect(btnProtokollUnprotect, &QPushButton::clicked, this,
            [this] { TActionList::Execute(Action(QStringLiteral("actFileProtection"))); });
    layout->addWidget(btnProtokollUnprotect);
    btnProtokollHintsHide = new QPushButton(QStringLiteral("="), barProtokollHints);
    btnProtokollHintsHide->setObjectName(QStringLiteral("btnProtokollHintsHide"));
    btnProtokollHintsHide->setFixedWidth(24);
    btnProtokollHintsHide->setFocusPolicy(Qt::NoFocus);
    btnProtokollHintsHide->setToolTip(Translate(QStringLiteral("Ausblenden")));
    // Hides the bar without storing anything; SetHintMode brings it back by itself only for a
    // protected document.
    connect(btnProtokollHintsHide, &QPushButton::clicked, barProtokollHints, &QWidget::hide);
    layout->addWidget(btnProtokollHintsHide);
}

void TFormMain::CreateNotesPanel()
{
    pnlMainNotes = new QWidget(FMinutesSheet);
    pnlMainNotes->setObjectName(QStringLiteral("pnlMainNotes"));
    pnlMainNotes->setMinimumWidth(NotesMinWidth);
    pnlMainNotes->setMaximumWidth(NotesMaxWidth);
    auto *layout = new QVBoxLayout(pnlMainNotes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new QWidget(pnlMainNotes);
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(6, 2, 2, 2);
    titleLayout->addWidget(new QLabel(Translate(QStringLiteral("IDEENSPEICHER")), title), 1);
    auto *hide = new QToolButton(title);
    hide->setObjectName(QStringLiteral("btnNotesHide"));
    hide->setText(QStringLiteral("="));
    hide->setAutoRaise(true);
    hide->setToolTip(Translate(QStringLiteral("Ausblenden")));
    // Goes through the action and not straight to the panel, so that the button does the same as
    // the command elsewhere in the window.
    connect(hide, &QToolButton::clicked, this,
            [this] { TActionList::Execute(Action(QStringLiteral("actViewToggleNotes"))); });
    titleLayout->addWidget(hide);
    layout->addWidget(title);
    memIdeenspeicher = new QPlainTextEdit(pnlMainNotes);
    memIdeenspeicher->setObjectName(QStringLiteral("memIdeenspeicher"));
    memIdeenspeicher->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(memIdeenspeicher, 1);
    // Every change of the idea store is a change of the document.
    connect(memIdeenspeicher, &QPlainTextEdit::textChanged, this, [this] {
        FIdeenspeicher = memIdeenspeicher->toPlainText();
        // The text is taken over in any case, but filling the field during start-up must not make
        // the document look edited.
        if (!FIsStarting)
            SetIsDirty(true);
    });
}

void TFormMain::ApplyViewSettings()
{
    TRegistryIniFile *settings = SettingsStore();
    const int width = settings->ReadInteger(Options::Section, Options::ViewsNotesWidth, NotesDesignedWidth);
    // The total is at least the notes width plus 500, which leaves the middle panel 325 or more
    // even if the splitter has no real width yet. With 250 stored and a splitter 100 wide, the
    // total is 750 and the sizes are 175, 325 and 250. The splitter then scales them to the space
    // it really has.
    const int total = qMax(splitterMain->width(), width + SearchMaxWidth + 200);
    splitterMain->setSizes(
        {SearchMinWidth, total - SearchMinWidth - width, qBound(NotesMinWidth, width, NotesMaxWidth)});
    // The notes follow their action's check mark; the search panel stays as it is.
    ShowSidePanels(Action(QStringLiteral("actViewToggleNotes"))->isChecked(), !pnlSearch->isHidden());
    for (QLabel *picture : FBannerPictures) {
        picture->setFixedWidth(Action(QStringLiteral("actSystemTouch"))->isChecked() ? BannerTouchWidth : BannerWidth);
        ShowBannerPicture(picture);
    }
    ApplyZoom();
}

void TFormMain::RestoreNotes()
{
    // A document can be set before the notes panel exists; its text then waits in FIdeenspeicher.
    if (!memIdeenspeicher)
        return;
    memIdeenspeicher->setReadOnly(FProtected || FDataModule->AppMode() == amViewer);
    // Setting the same text again would throw away the cursor position and the field's own undo
    // steps.
    if (memIdeenspeicher->toPlainText() == FIdeenspeicher)
        return;
    // Without the blocker, textChanged would mark a document as changed merely because its notes
    // were put into the field.
    const QSignalBlocker quiet(memIdeenspeicher);
    memIdeenspeicher->setPlainText(FIdeenspeicher);
}

// ---- Side panels, zoom, touch ----------------------------------------------------

void TFormMain::ShowSidePanels(bool notes, bool search)
{
    pnlMainNotes->setVisible(notes);
    pnlSearch->setVisible(search);
    // Keeps the check mark right when the panel is switched by code and not by the action itself.
    Action(QStringLiteral("actViewToggleNotes"))->setChecked(notes);
    // The minutes panel's edges towards the panels shown are the splitter
    // handles, which leave with their panels.
}

void TFormMain::ApplyZoom()
{
    // Levels count from 0 at the left end of the track bar: with a minimum of 10, position 13 is
    // level 3.
    const int level = tbZoom->Position() - tbZoom->Min();
    // Has to come first, so that the skin font read below and the row heights of the grid belong
    // to the new level.
    FDataModule->UpdateZoomlevel(level);
    // The notes read as large as the topics of the grid.
    QFont notesFont = memIdeenspeicher->font();
    // Qt refuses point sizes of 0 and below, hence the lower limit of 1.
    notesFont.setPointSize(qMax(1, FDataModule->skHead2Middle->Font().Size));
    memIdeenspeicher->setFont(notesFont);
    if (!FGrid)
        return;
    // The mode is noted before the editor is hidden. The editor stays away while the row heights
    // change and is shown again afterwards, so that it fits the new cell.
    const bool editing = FGrid->GridMode() == gmEdit;
    if (editing)
        FGrid->HideEditor();
    FGrid->UpdateHeights();
    FGrid->RefreshGrid();
    if (editing)
        FGrid->ShowEditor();
    if (FGrid->RowCount() > 0)
        FGrid->MakeRowVisible(FGrid->Row());
}

void TFormMain::ApplyTouchMode()
{
    const bool touch = Action(QStringLiteral("actSystemTouch"))->isChecked();
    FSkinController->SetTouchMode(touch);
    for (QLabel *picture : FBannerPictures) {
        // The width is set before the picture is drawn, because ShowBannerPicture scales to the
        // label's current size.
        picture->setFixedWidth(touch ? BannerTouchWidth : BannerWidth);
        ShowBannerPicture(picture);
    }
    WriteSettingsSafely(
        [touch](TRegistryIniFile *settings) { settings->WriteBool(Options::Section, Options::ViewsTouch, touch); });
}

// ---- Hint bar and status bar -----------------------------------------------------

void TFormMain::SetHintMode(int mode)
{
    // Leaving early on an unchanged mode also keeps the bar hidden if the user has put it away.
    if (mode == FHintMode)
        return;
    FHintMode = mode;
    if (!barProtokollHints)
        return;
    // Mode 10 is the protected document and mode 20 the one that can only be viewed; every other
    // value shows the key assignments.
    const bool isProtected = mode == 10;
    if (mode == 10)
        lblProtokollBarCaption->setText(
            Translate(QStringLiteral("ACHTUNG: Dieses Protokoll ist geschützt! Änderungen sind nicht möglich, bis der "
                                     "Schutz aufgehoben wird.")));
    else if (mode == 20)
        lblProtokollBarCaption->setText(Translate(
            QStringLiteral("HINWEIS: Dieses Protokoll kann nur betrachtet werden! Änderungen sind nicht möglich.")));
    else
        lblProtokollBarCaption->setText(Translate(QString::fromUtf8(kKeyText)));
    btnProtokollUnprotect->setVisible(isProtected);
    // The protection notice cannot be dismissed, so its hide button is disabled for as long as the
    // mode lasts.
    btnProtokollHintsHide->setEnabled(!isProtected);
    // A protected document always says so.
    if (isProtected)
        barProtokollHints->show();
}

void TFormMain::UpdateStatusPosition()
{
    QString text = Translate(QStringLiteral("EINTRAG %d VON %d"));
    const int count = FGrid ? FGrid->RowCount() : 0;
    // The first "%d" is the position and the second the count, an order each translation has to
    // keep. Row 4 of 20 reads as 5 of 20, an empty grid as 0 of 0, and a grid with rows but no
    // current one as 1.
    text.replace(text.indexOf(QStringLiteral("%d")), 2, QString::number(count > 0 ? qMax(0, FGrid->Row()) + 1 : 0));
    text.replace(text.indexOf(QStringLiteral("%d")), 2, QString::number(count));
    bbsPosition->setText(text);
    QString details;
    // A count above 0 also means that FGrid is set, which the lines below rely on. From two
    // selected rows on their number is shown, otherwise the kind of the current entry.
    if (count > 0) {
        const int selected = FGrid->SelectRowCount();
        if (selected >= 2) {
            details =
                Translate(QStringLiteral("%d AUSGEWÄHLT")).replace(QStringLiteral("%d"), QString::number(selected));
        } else if (const TMinutesItem *item = FGridBinding->Item(qMax(0, FGrid->Row()))) {
            details = QLocale().toUpper(item->KindAsText());
        }
    }
    bbsDetails->setText(details);
}

void TFormMain::UpdateClockText()
{
    const QString now = UTC::FormatSmartDateTime(DefaultLocContext()->GetPrintContext(), UTC::Now());
    dxBarDateTime->setText(Translate(QStringLiteral("%s UHR")).replace(QStringLiteral("%s"), now));
}

// ---- Timer ---------------------------------------------------------------------

void TFormMain::timMainTimer()
{
    UpdateClockText();
    // The clock runs from the first tick; everything below may open windows or start workers and
    // waits until the window is ready.
    if (FIsStarting)
        return;
    RotateBanner();
    ShowUpdateNotice();
    ResynchronizeTasksWhenAsked();
}

void TFormMain::RotateBanner()
{
    // Nothing happens until the tick count has passed the time set by the last change.
    if (!FBannerAvailable || SmartUtils::GetTickCount64() <= FNextAdPictureTickCount)
        return;
    TImageContainer *banner = Banner(FNextAdPictureIndex);
    int number = FNextAdPictureIndex;
    // A number without a picture leads back to banner 0, which closes the circle: if banner 2
    // names 3 as its successor and there is no 3, the round starts again.
    if (!banner) {
        banner = Banner(0);
        number = 0;
    }
    qint64 ticks = 0;
    qint64 next = 0;
    if (!banner) {
        DropBanner(QStringLiteral("Banner picture missing: Ads.Banner.0"));
        return;
    }
    // The ranges are checked here because of the casts below: a negative time would become a huge
    // unsigned one, and the next number has to fit an int.
    if (!IntegerAttribute(*banner, QStringLiteral("Show.Ticks"), ticks) ||
        !IntegerAttribute(*banner, QStringLiteral("Show.Next"), next) || ticks < 0 || next < INT_MIN ||
        next > INT_MAX) {
        DropBanner(QStringLiteral("Banner settings are no numbers: Ads.Banner.") + QString::number(number));
        return;
    }
    ShowBanner(number);
    // With Show.Ticks at 30000 the next change comes at the first timer tick after 30 seconds.
    FNextAdPictureTickCount = SmartUtils::GetTickCount64() + quint64(ticks);
    FNextAdPictureIndex = int(next);
}

void TFormMain::DropBanner(const QString &reason)
{
    // The pictures only decorate the window: a broken one costs the banner,
    // never the user's work.
    Log()->LogError(reason);
    // With the flag down RotateBanner returns at once, so the error is logged once and not at
    // every tick.
    FBannerAvailable = false;
    ApplyBannerVisibility();
}

void TFormMain::ShowBanner(int number)
{
    TImageContainer *banner = Banner(number);
    if (!banner || !banner->Picture().Graphic()) {
        // Once the banner has been dropped, a missing picture is no longer reported.
        if (FBannerAvailable)
            DropBanner(QStringLiteral("Banner picture missing: Ads.Banner.") + QString::number(number));
        return;
    }
    // Kept at full size, so that each label can be scaled from the original again whenever its
    // width or the touch mode changes.
    FBannerPixmap = QPixmap::fromImage(banner->Picture().Graphic()->Image());
    for (QLabel *label : FBannerPictures)
        ShowBannerPicture(label);
    if (banner->HasAttribute(QStringLiteral("Caption")))
        FBannerGroup->SetCaption(banner->Attributes().Values(QStringLiteral("Caption")));
    if (banner->HasAttribute(QStringLiteral("URL")))
        FAdPictureURL = banner->Attributes().Values(QStringLiteral("URL"));
}

void TFormMain::ShowBannerPicture(QLabel *picture) const
{
    picture->setAlignment(Qt::AlignCenter);
    if (FBannerPixmap.isNull()) {
        picture->setPixmap(FBannerPixmap);
        return;
    }
    // Drawn at the screen's pixels, so that it stays sharp when scaled.
    const qreal ratio = picture->devicePixelRatioF();
    // A label of 402 by 100 on a screen with ratio 1.5 gets a picture fitted into 603 by 150
    // pixels. Setting the ratio on the pixmap afterwards makes it take up 402 by 100 again;
    // without that it would be drawn too large.
    QPixmap scaled = FBannerPixmap.scaled(picture->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    picture->setPixmap(scaled);
}

void TFormMain::OpenBannerAddress()
{
    // The address comes with the layout picture file, which a company may
    // replace: only web pages are opened from it.
    const QUrl url(FAdPictureURL.trimmed());
    const QString scheme = url.scheme().toLower();
    // No address is a normal case and passes silently, unlike a wrong one, which is logged.
    if (FAdPictureURL.trimmed().isEmpty())
        return;
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        Log()->LogError(QStringLiteral("Banner address is no web address: ") + FAdPictureURL);
        return;
    }
    // This runs inside the event filter, and an exception must not travel on through Qt's event
    // handling; it is shown as a message here.
    try {
        SmartUtils::GotoUrl(this, url.toString(), false);
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

void TFormMain::ShowUpdateNotice()
{
    if (FUpdateAvailableVersion.isEmpty() || FUpdateAvailableTeasered)
        return;
    // Set before the notice appears, so that the next tick does not raise it a second time.
    FUpdateAvailableTeasered = true;
    const QString text = FillIn(
        Translate(QStringLiteral(
            "Eine neue Version %s von Kestrane Viduzav ist seit %s im Internet verfügbar.\r\n\r\nKlicken Sie hier, um "
            "die Aktualisierung der installierten Version %s durchzuführen!\r\n\r\nSie können die Aktualisierung auch "
            "später manuell unter \"DATEI\" / \"Support\" anstoßen...")),
        {FUpdateAvailableVersion, FUpdateAvailableDate, kInstalledVersion});
    FUpdateNotice->ShowAlert(kProgramName, text, ShellIcon(QStringLiteral("sync")).pixmap(48, 48), UpdateNoticeMs);
}

void TFormMain::ResynchronizeTasksWhenAsked()
{
    // A request made while a synchronisation runs is not lost: the flag stays up and is looked at
    // again on the next tick. The check also meets the condition StartTaskSynchronisation asserts,
    // that no worker is running.
    if (!FDoResynchronizeTasks || TaskSynchronisationRuns())
        return;
    FDoResynchronizeTasks = false;
    Action(QStringLiteral("actTasksShowState"))->setChecked(true);
    // The document takes in the window's content before the worker is given its items.
    StoreMinutesData(FMinutesData.get());
    StartTaskSynchronisation(true);
}

// ---- Undo drop-down --------------------------------------------------------------

void TFormMain::FillUndoDropDownGallery()
{
    FUndoDropDownGallery->setUpdatesEnabled(false);
    FUndoDropDownGallery->clear();
    const int position = FUndoList->UndoPos();
    for (int i = 0; i < position; ++i) {
        // Captions are numbered from the oldest step, the menu starts with the newest. With five
        // steps, the first entry shows caption 5 and undoes one step, the last shows caption 1 and
        // undoes all five.
        QAction *item = FUndoDropDownGallery->addAction(FUndoList->UndoCaption(position - i));
        connect(item, &QAction::triggered, this, [this, steps = i + 1] {
            // Checked again at the click, as the list may hold fewer steps by then than when the
            // menu was filled.
            if (FUndoList->UndoPos() >= steps)
                FUndoList->DoUndo(steps);
        });
    }
    FUndoDropDownGallery->addSeparator();
    // clear() has deleted the previous info entry together with the others, so the pointer is
    // renewed at each filling. Nothing is connected to it; choosing it just closes the menu.
    FUndoDropDownInfo = FUndoDropDownGallery->addAction(Translate(QStringLiteral("Abbrechen")));
    FUndoDropDownGallery->setUpdatesEnabled(true);
}

// ---- Window messages ---------------------------------------------------------------

bool TFormMain::event(QEvent *event)
{
    // Anything that is not a message event, and any message not named here, goes on to
    // QMainWindow.
    if (const TMessageEvent *message = TMessageEvent::Of(event)) {
        switch (message->Msg()) {
        case WM_USER + 2: OfferUpdate(); return true;
        case WM_DROPFILES: FilesDropped(message->WParam()); return true;
        default: break;
        }
    }
    return QMainWindow::event(event);
}

void TFormMain::OfferUpdate()
{
    const QString question = FillIn(
        Translate(QStringLiteral("Soll die Aktualisierung auf Version %s vom %s von %s jetzt heruntergeladen und "
                                 "installiert werden?||Achtung: Änderungen im Protokoll müssen ggf. vorher gespeichert "
                                 "werden!")),
        {FUpdateAvailableVersion, FUpdateAvailableDate, kProgramName});
    // The question about unsaved changes comes only after a Yes, and cancelling it ends the update
    // before anything is downloaded.
    if (MsgDlg(question, mtConfirmation, mbYes | mbNo) != mrYes || !QuerySaveChanges())
        return;
    // The download and the installation are the update check's, set by the
    // window; a failed download has been told already.
    const QString package = OnDownloadUpdate ? OnDownloadUpdate() : QString();
    // Empty when no handler is set or the handler delivered no package; there is then nothing to
    // install.
    if (package.isEmpty())
        return;
    const QString install = FillIn(
        Translate(QStringLiteral("Soll die heruntergeladene Aktualisierung wirklich installiert werden?||%s wird dann "
                                 "beendet und muss nach der Aktualisierung neu gestartet werden!")),
        {kProgramName});
    if (MsgDlg(install, mtConfirmation, mbYes | mbNo) == mrYes && OnInstallUpdate)
        OnInstallUpdate(package);
}

void TFormMain::ExecuteTutorCommand(const QString &command)
{
    // The whole command is compared, without regard to case, so the value after ":=" is part of
    // the name and not parsed separately.
    auto is = [&command](const char *name) { return command.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Tutor.StartWith:=false") || is("Tutor.StartWith:=true")) {
        const bool show = is("Tutor.StartWith:=true");
        WriteSettingsSafely([show](TRegistryIniFile *settings) {
            settings->WriteBool(Options::Section, Options::StartTutorShow, show);
        });
    } else if (is("Tutor.OpenFile(Example)")) {
        // The example replaces the open document, so it is loaded only if the user's changes have
        // been dealt with.
        if (QuerySaveChanges())
            OpenDocument(KnownFolders::ProgramFolder() + QStringLiteral("tutor/example.mnktt"), true);
        else
            MsgDlg(Translate(QStringLiteral("Das Beispieldokument kann nicht geladen werden, solange Sie noch ein "
                                            "bestehendes Protokoll geöffnet haben.")),
                   mtInformation);
    } else if (is("System.Options.Dialog.Exec")) {
        TActionList::Execute(Action(QStringLiteral("actExtrasOptionen")));
    } else if (is("Backstage.New.Show")) {
        TActionList::Execute(Action(QStringLiteral("actMeetingInformation")));
    } else {
        MsgDlg(QStringLiteral("UNKNWN TUTOR-CMD: ") + command, mtInformation);
    }
}

void TFormMain::FilesDropped(qintptr drop)
{
    // Only the first of several dropped files is opened. Its name is read before DragFinish, after
    // which the handle is no longer valid.
    const QString fileName = DragQueryFile(drop, 0);
    // The drop is released whatever becomes of it.
    DragFinish(drop);
    if (fileName.isEmpty() || FDataModule->AppMode() != amDefault)
        return;
    if (FIsDirty) {
        // No goes on with the drop, Yes only once the document is safe.
        const int answer = AskSaveChanges();
        // No opens the file at once. Yes opens it only if saving succeeded and the document is no
        // longer marked as changed. Any other answer, such as cancelling, leaves the current
        // document open.
        if (answer != mrNo && !(answer == mrYes && SaveDocument(false, QString()) && !FIsDirty))
            return;
    }
    OpenDocument(fileName, false);
}

// ---- Help and the banner's click ---------------------------------------------------

void TFormMain::ShowHelp(const QString &keyword)
{
    const QString page = keyword.isEmpty() ? QStringLiteral("index") : keyword;
    // The encoding keeps the keyword a single part of the path: "a b/c" becomes "a%20b%2Fc".
    const QString address = Website::Page(QStringLiteral("/help/") +
                                          QString::fromLatin1(QUrl::toPercentEncoding(page)) + QStringLiteral(".html"));
    try {
        SmartUtils::GotoUrl(this, address, false);
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    // The filter also sees objects that are not widgets, such as the native window a key press
    // reaches first; the widget check keeps the cast below valid. F1 with a modifier key is left
    // to others.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier && watched->isWidgetType()) {
        // The keyword of the control or of the nearest window around it
        // that has one; the help request is handled here, always.
        QString keyword;
        // A field without a keyword inside a panel that has one gets the panel's. If nothing is
        // found up to the top window, ShowHelp opens the index page.
        for (auto *widget = static_cast<QWidget *>(watched); widget && keyword.isEmpty();
             widget = widget->parentWidget())
            keyword = ControlHelp::HelpKeyword(widget);
        ShowHelp(keyword);
        // Ending the event here matters: an unhandled key press is passed on to the parent
        // widgets, and each would come through this filter and open the help again.
        return true;
    }
    // The pictures are plain labels without a click signal, so a released left button on one of
    // them serves as the click.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        for (QLabel *picture : FBannerPictures)
            if (watched == picture) {
                OpenBannerAddress();
                return true;
            }
    return QMainWindow::eventFilter(watched, event);
}
