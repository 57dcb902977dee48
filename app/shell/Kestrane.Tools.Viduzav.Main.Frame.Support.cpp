/*
 * Builds a scrollable support page of buttons with explanatory text and carries out what each
 * button offers. The constructor lays out the rows, keeps the two that can be hidden, and routes
 * each click through one wrapper that turns an exception into a message box. Each time the page is
 * shown it scrolls to the top and decides again, from the Shift key, whether those two rows
 * appear. The handlers then hand over to Outlook, the web browser, the update check or another
 * dialog, using the main window's interface only to ask about unsaved changes.
 */
#include "Kestrane.Tools.Viduzav.Main.Frame.Support.h"

#include "Kestrane.Tools.Viduzav.Backstage.OpenSave.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ComputerAnalyze.Form.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Tutor.Form.h"
#include "Kestrane.Tools.Viduzav.Website.h"
#include "Kestrane.Tools.Viduzav.WhatsNew.Form.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "WebUpdate.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "outlook/OutlookAutomation.h"

#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Names the setting, read under Options::Section, that can replace the built-in address of the
// remote-support page.
const QString kRemoteSupportKey = QStringLiteral("Support.RemoteAddress");

} // namespace

// The order matters here: FContent must be set before the first AddRow, which parents its row to
// it, and both expert rows must exist before ShowExpertRows touches them. The button members have
// no initial value in the class and become valid only when AddRow fills them.
TFrameBackstageSupport::TFrameBackstageSupport(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("FrameBackstageSupport"));
    QVBoxLayout *layout = BackstageScrollPage(this, 14);
    FContent = layout->parentWidget();
    layout->addWidget(BackstageHeading(QStringLiteral("Support"), FContent));
    AddRow(Translate(QStringLiteral("Weiterempfehlen...")),
           {Translate(QStringLiteral("● Sie können die Empfänger und den Text der E-Mail frei gestalten")),
            Translate(QStringLiteral("● Empfehlen Sie Kestrane Viduzav an Kollegen und andere Unternehmen weiter"))},
           btnRecommend);
    AddRow(Translate(QStringLiteral("Produkt-Webseite öffnen...")),
           {Translate(QStringLiteral("● Lesen Sie Produktinformationen zu Kestrane Viduzav")),
            Translate(QStringLiteral("● Informieren Sie sich über Neuigkeiten rund um Kestrane Viduzav"))},
           btnWebsite);
    AddRow(Translate(QStringLiteral("Nach Aktualisierungen suchen...")),
           {Translate(QStringLiteral("● Überprüfen Sie, ob eine neue Version von Kestrane Viduzav verfügbar ist")),
            Translate(QStringLiteral("● Das Update wird auf Wunsch heruntergeladen und anschließend installiert")),
            Translate(QStringLiteral("● Ggf. muß das aktuelle Protokoll gespeichert bzw. geschlossen werden"))},
           btnUpdate);
    AddRow(Translate(QStringLiteral("Versionsinformationen anzeigen...")),
           {Translate(QStringLiteral("● Zeigt Ihnen wichtige Informationen zur aktuellen Programmversion")),
            Translate(QStringLiteral("● Aufstellung der neuen Funktionen und behobenen Fehler"))},
           btnVersion);
    // This row and the analysis row are kept in members because they are hidden and shown as a
    // whole, button and text together.
    FRemoteRow = AddRow(
        Translate(QStringLiteral("Webseite PC-Visit öffnen...")),
        {Translate(QStringLiteral("● Mit Hilfe der Fernwartungssoftware PC-Visit kann der sich Kestrane Support bei "
                                  "Problemen auf Ihren Rechner aufschalten")),
         Translate(QStringLiteral("● PC-Visit kann von der Webseite der Kestrane GmbH heruntergeladen werden")),
         Translate(QStringLiteral("● Es ist keine dauerhafte Softwareinstallation erforderlich")),
         Translate(QStringLiteral("● Sie müssen ggf. Administrationsrechte für den Rechner besitzen")),
         Translate(QStringLiteral("● Es ist der telefonische Austausch von Zugangsschlüsseln erforderlich")),
         Translate(QStringLiteral("● PC-Visit ist eine Fernwartungssoftware der PC-Visit GmbH (www.pc-visit.de)"))},
        btnRemote);
    FAnalyzeRow = AddRow(
        Translate(QStringLiteral("Rechneranalyse durchführen...")),
        {Translate(QStringLiteral("● Bei Problemen mit Kestrane Viduzav kann mit einer Reihe von Tests die Ursache "
                                  "analysiert werden")),
         Translate(
             QStringLiteral("● Verwenden Sie diese Funktionalitäten nur in Zusammenarbeit mit dem Kestrane Support"))},
        btnAnalyze);
    AddRow(Translate(QStringLiteral("Tutor...")),
           {Translate(QStringLiteral(
               "● Lassen Sie sich vom Tutor einen Überblick über die wichtigsten Funktionalitäten geben"))},
           btnTutor);
    // The stretch has to follow the last AddRow, since rows are appended to the end of the layout;
    // it takes the spare height, so the rows stay together at the top.
    layout->addStretch(1);
    // Each handler runs inside Guarded because an exception must not leave a slot and travel
    // through Qt's event loop.
    connect(btnRecommend, &QPushButton::clicked, this, [this] { Guarded([this] { Recommend(); }); });
    connect(btnWebsite, &QPushButton::clicked, this, [this] { Guarded([this] { OpenWebsite(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { Guarded([this] { CheckForUpdates(); }); });
    connect(btnVersion, &QPushButton::clicked, this, [this] { Guarded([this] { ShowVersionInformation(); }); });
    connect(btnRemote, &QPushButton::clicked, this, [this] { Guarded([this] { OpenRemoteSupport(); }); });
    connect(btnAnalyze, &QPushButton::clicked, this, [this] { Guarded([this] { RunSystemAnalysis(); }); });
    connect(btnTutor, &QPushButton::clicked, this, [this] { Guarded([this] { ShowTutor(); }); });
    // The expert rows start hidden; ShowPart sets them anew whenever the page is shown.
    ShowExpertRows(false);
}

// The new button is handed back through the reference, so the caller's member is set by this call,
// while the return value is the row around it. The bullet lines become one label, joined by line
// breaks, which wraps and takes all the width the fixed-size button leaves.
QWidget *TFrameBackstageSupport::AddRow(const QString &caption, const QStringList &lines, QPushButton *&button)
{
    auto *row = new QWidget(FContent);
    auto *grid = new QHBoxLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(18);
    button = new QPushButton(caption, row);
    button->setFixedSize(230, 40);
    grid->addWidget(button, 0, Qt::AlignTop);
    auto *text = new QLabel(lines.join(u'\n'), row);
    text->setWordWrap(true);
    QPalette grey = text->palette();
    grey.setColor(QPalette::WindowText, QColor(68, 68, 68));
    text->setPalette(grey);
    grid->addWidget(text, 1);
    FContent->layout()->addWidget(row);
    return row;
}

// Only exceptions derived from std::exception are caught and shown. A handler called directly, not
// by its button, reports nothing here and lets its exceptions reach the caller.
template<typename F>
void TFrameBackstageSupport::Guarded(F &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

void TFrameBackstageSupport::ShowPart()
{
    verticalScrollBar()->setValue(0);
    // The keyboard is asked at this moment, so Shift counts only while the page is being shown;
    // pressing or releasing it later changes nothing until the next ShowPart.
    ShowExpertRows(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
}

void TFrameBackstageSupport::ShowExpertRows(bool visible)
{
    FRemoteRow->setVisible(visible);
    FAnalyzeRow->setVisible(visible);
}

void TFrameBackstageSupport::Recommend()
{
    std::unique_ptr<IOutlookApplication> outlook;
    // A failed start of Outlook gets its own message and ends the command. Errors from the later
    // mail calls are not caught here and reach Guarded.
    try {
        outlook = OutlookAutomation::Open();
    } catch (const std::exception &) {
        MsgDlg(Translate(QStringLiteral("MS Outlook konnte auf diesem Rechner nicht gestartet werden.")), mtError);
        return;
    }
    std::unique_ptr<IOutlookMailItem> mail = outlook->CreateMailItem();
    mail->SetSubject(Translate(QStringLiteral("Kestrane Viduzav")));
    QString text = Translate(QStringLiteral(
        "Sehr geehrte Damen und Herren,\r\n\r\nkennen Sie schon Kestrane Viduzav? Ich kann Ihnen dieses Softwaretool "
        "empfehlen, um Ihre Besprechungen einfach zu dokumentieren!\r\nWeitere Informationen und kostenloser Download "
        "unter %s !\r\n\r\nMit freundlichen Grüßen"));
    // A translation of this text has to keep the %s, or the mail goes without the address.
    text.replace(QStringLiteral("%s"), Website::BaseAddress());
    // Without a data module or an active user the mail still opens, with an empty line where the
    // name would stand.
    const TMinutesActiveUserContact *user =
        KestraneMinutesDataModule ? KestraneMinutesDataModule->ActiveUser() : nullptr;
    mail->SetBody(text + QStringLiteral("\r\n") + (user ? user->DisplayName() : QString()));
    mail->Display();
}

void TFrameBackstageSupport::OpenWebsite()
{
    SmartUtils::GotoUrl(this, Website::Page(QStringLiteral("/index.php?OS=Windows&From=Support")));
}

void TFrameBackstageSupport::CheckForUpdates()
{
    // The window's events run while the server is asked: a second click
    // must not start a second check.
    btnUpdate->setEnabled(false);
    // The guard enables the button again on every way out, including an exception from the check.
    const auto enable = qScopeGuard([this] { btnUpdate->setEnabled(true); });
    // The first callback tells whether the program may go on, which is true without an owner or
    // once the user has dealt with unsaved changes; the second closes the window and returns
    // whether it really closed.
    WebUpdate::CheckForUpdatesOnRequest(
        this, [this] { return !FOwner || FOwner->QuerySaveChanges(); }, [this] { return window()->close(); });
}

// Builds a file URL from the program folder, so the result can be used like a web address. Whether
// the file exists is not checked.
QString TFrameBackstageSupport::ChangeLogAddress()
{
    return QUrl::fromLocalFile(
               QDir(KnownFolders::ProgramFolder()).filePath(QStringLiteral("Kestrane.Viduzav.ChangeLog.html")))
        .toString();
}

void TFrameBackstageSupport::ShowVersionInformation() { ShowWhatsNew(this, ChangeLogAddress()); }

void TFrameBackstageSupport::OpenRemoteSupport()
{
    // The page on the product's web site is only the default for when the setting is absent.
    const QString address = SettingsStore()->ReadString(Options::Section, kRemoteSupportKey,
                                                        Website::Page(QStringLiteral("/support/fernwartung.html")));
    SmartUtils::GotoUrl(this, address);
}

void TFrameBackstageSupport::RunSystemAnalysis() { ShowComputerAnalyze(this); }

void TFrameBackstageSupport::ShowTutor()
{
    // The page may sit in a window that is not a TFormMain; the cast then gives null and the tutor
    // is started without commands. The leading :: is needed because this method hides the free
    // function of the same name.
    auto *main = dynamic_cast<TFormMain *>(window());
    ::ShowTutor(window(), TutorFileName(), main ? main->TutorCommands() : nullptr);
}
