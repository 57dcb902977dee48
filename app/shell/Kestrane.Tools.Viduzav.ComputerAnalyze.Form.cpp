/*
 * Runs a support test picked in a combo box and writes its findings line by line into a read-only
 * memo. The start button passes the chosen index to RunTest, which empties the memo, calls the
 * test and turns a standard exception that leaves it into a last line. The tests report through
 * Add alone, so the lines written before a failure stay readable. The mail test catches its
 * failures itself, because its output has to show which step was reached.
 */
#include "Kestrane.Tools.Viduzav.ComputerAnalyze.Form.h"

#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Website.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "WebUpdate.h"
#include "crash/CrashReporter.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "outlook/OutlookAutomation.h"
#include "ui/WindowDrag.h"

#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

// A fixed text printed by both program tests; it is not taken from the build and changes only when
// edited here.
const QString kReleaseDate = QStringLiteral("01.09.2023");

// The quotes make an empty value visible as "" and show blanks at either end of a path.
QString Quoted(const QString &text) { return u'"' + text + u'"'; }

// Twips (1/1440 inch) in centimetres.
QString TwipsToCentimetres(int twips) { return QString::number(twips * 2.54 / 1440, 'g', 15); }

} // namespace

TFormComputerAnalyze::TFormComputerAnalyze(QWidget *owner)
    : TLocForm(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormComputerAnalyze"));
    setWindowTitle(Translate(QStringLiteral("Rechneranalyse durchführen")));
    setMinimumSize(700, 500);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QWidget(this);
    title->setAutoFillBackground(true);
    QPalette white = title->palette();
    white.setColor(QPalette::Window, Qt::white);
    title->setPalette(white);
    auto *titleLayout = new QVBoxLayout(title);
    auto *caption = new QLabel(Translate(QStringLiteral("Rechneranalyse durchführen")), title);
    QFont big = caption->font();
    big.setPixelSize(18);
    big.setBold(true);
    caption->setFont(big);
    titleLayout->addWidget(caption);
    titleLayout->addWidget(new QLabel(
        Translate(QStringLiteral("Nutzen Sie diese Funktionalitäten nur in Zusammenarbeit mit dem Kestrane Support.")),
        title));
    WindowDrag::Install(title);
    layout->addWidget(title);
    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(Translate(QStringLiteral("Test:")), this));
    // The position of an entry is what RunTest receives, so the order here must match the values
    // of the tt constants in its switch.
    FTests = new QComboBox(this);
    FTests->addItems({QStringLiteral("Viduzav / Konfiguration"), QStringLiteral("Viduzav / Detailliert"),
                      QStringLiteral("Outlook / Installation"), QStringLiteral("Outlook / Mail erstellen")});
    choice->addWidget(FTests, 1);
    FStart = new QPushButton(Translate(QStringLiteral("Starten")), this);
    choice->addWidget(FStart);
    layout->addLayout(choice);
    FMemo = new QPlainTextEdit(this);
    // Read-only still lets the user select the output and copy it for support.
    FMemo->setReadOnly(true);
    // The labels of the tests are padded with blanks; only a fixed-width font keeps their values
    // in one column.
    FMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(FMemo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FClose = new QPushButton(Translate(QStringLiteral("Schließen")), this);
    buttons->addWidget(FClose);
    layout->addLayout(buttons);
    connect(FStart, &QPushButton::clicked, this, [this] { RunTest(FTests->currentIndex()); });
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(700, 500);
    DoCreate();
}

QString TFormComputerAnalyze::Output() const { return FMemo->toPlainText(); }

// Appends a new paragraph, so an empty text gives a blank line. A text with line breaks of its own
// takes several lines.
void TFormComputerAnalyze::Add(const QString &line) { FMemo->appendPlainText(line); }

// An index without a test, such as the -1 of a combo box with no selection, leaves the memo empty.
// Only exceptions derived from std::exception are turned into output; others pass on to the
// caller.
void TFormComputerAnalyze::RunTest(int index)
{
    FMemo->clear();
    try {
        switch (index) {
        case ttConfiguration: TestViduzavConfiguration(); break;
        case ttDetailed: TestViduzavDetailed(); break;
        case ttOutlookInstallation: TestOutlookInstallation(); break;
        case ttOutlookMail: TestOutlookCreateMail(); break;
        default: break;
        }
    } catch (const std::exception &e) {
        // A test's own failure is one more line of its output.
        Add(SmartUtils::ExceptionToStringEx(e, 0, 0));
    }
}

void TFormComputerAnalyze::TestViduzavConfiguration()
{
    // The data module may be null; its paths are then written as "" and the test goes on.
    const TKestraneMinutesDataModule *module = KestraneMinutesDataModule;
    Add(QStringLiteral("Version: ") + WebUpdate::ProgramVersion());
    Add(QStringLiteral("Date: ") + kReleaseDate);
    Add(QStringLiteral("EnterprisePath: ") + Quoted(module ? module->GetEnterprisePath() : QString()));
    Add(QStringLiteral("EnterprisePath.Designs: ") +
        Quoted(module ? module->GetEnterprisePath(QStringLiteral("designs")) : QString()));
    Add(QStringLiteral("TemplatePath: ") +
        Quoted(SettingsStore()->ReadString(Options::Section, Options::TemplatesPath, QString())));
    // Ends the part about paths only; the rendering values follow it.
    Add(QStringLiteral("Finished."));
    Add(QString());
    Add(QStringLiteral("Checking Rendering Capabilities"));
    Add(QString());
    // The page size is fixed, not measured: 11906 by 16838 twips come to about 21.0009 by 29.7004
    // cm, the size of an A4 sheet. The metric lines show up to 15 significant digits.
    Add(QStringLiteral("RichText-Width TWIP:    ") + QString::number(11906));
    Add(QStringLiteral("RichText-Width METRIC:  ") + TwipsToCentimetres(11906));
    Add(QStringLiteral("RichText-Height TWIP:   ") + QString::number(16838));
    Add(QStringLiteral("RichText-Height METRIC: ") + TwipsToCentimetres(16838));
    // A page picture is recorded on the screen's terms: its size in pixels
    // and in millimetres.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the default sizes are invalid and read as -1, so -1 in the four
    // lines below means that no screen was found.
    const QSize pixels = screen ? screen->size() : QSize();
    const QSizeF millimetres = screen ? screen->physicalSize() : QSizeF();
    Add(QStringLiteral("HORIZONTAL RESOLUTION:  ") + QString::number(pixels.width()));
    Add(QStringLiteral("HORIZONTAL SIZE:        ") + QString::number(qRound(millimetres.width())));
    Add(QStringLiteral("VERTICAL RESOLUTION:    ") + QString::number(pixels.height()));
    Add(QStringLiteral("VERTICAL SIZE:          ") + QString::number(qRound(millimetres.height())));
}

void TFormComputerAnalyze::TestViduzavDetailed()
{
    // What support needs to see the program as it runs here: versions,
    // the system, the screens, the folders and the settings that steer the
    // program. Passwords of the update connection and the environment are
    // left out on purpose.
    Add(QStringLiteral("Program: Kestrane Viduzav ") + WebUpdate::ProgramVersion() + QStringLiteral(" of ") +
        kReleaseDate);
    // qVersion() names the Qt library loaded at run time, which can differ from the one the
    // program was built with.
    Add(QStringLiteral("Qt: ") + QString::fromLatin1(qVersion()));
    Add(QStringLiteral("System: ") + QSysInfo::prettyProductName() + QStringLiteral(", kernel ") +
        QSysInfo::kernelVersion() + QStringLiteral(", ") + QSysInfo::currentCpuArchitecture());
    Add(QStringLiteral("Display platform: ") + QGuiApplication::platformName());
    // Two separate settings: the default locale steers Qt's number and date formats, the interface
    // language the program's texts, and they need not agree.
    Add(QStringLiteral("Locale: ") + QLocale().name() + QStringLiteral(", interface language ") + GetUILanguage());
    // size() counts device-independent pixels, so the scale is needed to get the real ones: a
    // screen 3840 pixels wide at scale 2 is listed with 1920.
    for (const QScreen *screen : QGuiApplication::screens())
        Add(QStringLiteral("Screen: %1 x %2, %3 dpi, scale %4")
                .arg(screen->size().width())
                .arg(screen->size().height())
                .arg(screen->logicalDotsPerInch())
                .arg(screen->devicePixelRatio()));
    // QFontInfo names the font that is really used. A different name behind the arrow shows that
    // the family is not available here and was substituted.
    for (const char *family : {"Segoe UI", "Tahoma", "Arial", "Times New Roman", "Calibri", "Kestrane Symbols"}) {
        const QFontInfo info(QFont(QString::fromLatin1(family)));
        Add(QStringLiteral("Font: ") + QString::fromLatin1(family) + QStringLiteral(" -> ") + info.family());
    }
    Add(QStringLiteral("Program folder: ") + Quoted(KnownFolders::ProgramFolder()));
    Add(QStringLiteral("Data folder: ") + Quoted(KnownFolders::UserDataFolder()));
    Add(QStringLiteral("Temporary folder: ") + Quoted(KnownFolders::UserTempFolder()));
    Add(QStringLiteral("Settings: ") + Quoted(SettingsStore()->FileName()));
    TRegistryIniFile *settings = SettingsStore();
    // ValueExists separates a key that was never written, shown as (default), from one stored with
    // an empty text, shown as "". The default itself is not printed, as it is known only where the
    // option is read.
    for (const QString &key :
         {QStringLiteral("Language"), Options::StartCheckUpdatesInterval, Options::StartCheckUpdatesLastDate,
          QStringLiteral("Website.Address"), WebUpdate::BaseAddressKey, Options::TemplatesPath, Options::Debugging})
        Add(QStringLiteral("Options\\") + key + QStringLiteral(": ") +
            (settings->ValueExists(Options::Section, key) ? Quoted(settings->ReadString(Options::Section, key, {}))
                                                          : QStringLiteral("(default)")));
    Add(QString());
    Add(CrashReporter::ReportText(QStringLiteral("none, report on request")));
    Add(QStringLiteral("Finished."));
}

void TFormComputerAnalyze::TestOutlookInstallation()
{
    Add(QStringLiteral("Trying to get some more information..."));
    // The object model's class registration has no counterpart on this
    // system: its keys read as missing, and the stand-in's folders follow.
    const QString missing = QStringLiteral("Cannot access registry key: ");
    // These two lines are fixed texts; no registry key is read for them.
    Add(QStringLiteral("Outlook Version: ") + missing + QStringLiteral("Outlook.Application\\CurVer - "));
    Add(QStringLiteral("GUIID: ") + missing + QStringLiteral("Outlook.Application\\CLSID - "));
    TRegistryIniFile *settings = SettingsStore();
    // As in the detailed test, an unset folder is shown as (default) and a stored empty one as "".
    for (const char *key : {"OutlookTaskFolder", "OutlookOutboxFolder"}) {
        const QString name = QString::fromLatin1(key);
        Add(name + QStringLiteral(": ") +
            (settings->ValueExists(Options::Section, name) ? Quoted(settings->ReadString(Options::Section, name, {}))
                                                           : QStringLiteral("(default)")));
    }
    Add(QStringLiteral("Finished."));
}

void TFormComputerAnalyze::TestOutlookCreateMail()
{
    MsgDlg(Translate(QStringLiteral("Dieser Test wird jetzt versuchen, Outlook zu starten.||Wenn ein neues Fenster zum "
                                    "Senden einer E-Mail angezeigt wird, können Sie dieses wegklicken.||Der Test ist "
                                    "dann abgeschlossen.")),
           mtInformation);
    FMemo->clear();
    Add(QStringLiteral("Trying to start outlook..."));
    Add(QStringLiteral("GetActiveOleObject.Begin"));
    // Stays null when both attempts below throw; the mail part tests for that before it uses the
    // pointer.
    std::unique_ptr<IOutlookApplication> outlook;
    try {
        outlook = OutlookAutomation::Open();
        Add(QStringLiteral("GetActiveOleObject.Ok"));
    } catch (const std::exception &e) {
        AddErrorLines(e);
        Add(QStringLiteral("GetActiveOleObject.Error"));
        Add(QStringLiteral("CreateOleObject.Begin"));
        try {
            // Makes the same call as the first attempt, so this is a retry. If it fails too, its
            // error is written and the mail part still runs.
            outlook = OutlookAutomation::Open();
            Add(QStringLiteral("CreateOleObject.Ok"));
        } catch (const std::exception &again) {
            AddErrorLines(again);
            Add(QStringLiteral("CreateOleObject.Error"));
        }
    }
    // Each step writes Begin before its call and Ok after it, so a Begin without its Ok names the
    // step that failed. If adding the recipient throws, Mail.Recipients.Begin is followed directly
    // by the exception's line. A step added here should keep this pattern.
    try {
        Add(QStringLiteral("Outlook.CreateItem.Begin"));
        // Thrown into the catch below, so that a missing Outlook is reported in the same form as a
        // failing call.
        if (!outlook)
            throw EOleException(QStringLiteral("Outlook is not available"));
        std::unique_ptr<IOutlookMailItem> mail = outlook->CreateMailItem();
        Add(QStringLiteral("Outlook.CreateItem.Ok"));
        Add(QStringLiteral("Mail.Recipients.Begin"));
        mail->Recipients().Add(QStringLiteral("support@kestrane.example"));
        Add(QStringLiteral("Mail.Recipients.Ok"));
        Add(QStringLiteral("Mail.Subject.Begin"));
        mail->SetSubject(QStringLiteral("Outlook Test"));
        Add(QStringLiteral("Mail.Subject.Ok"));
        Add(QStringLiteral("Mail.Body.Begin"));
        mail->SetBody(QString());
        Add(QStringLiteral("Mail.Body.Ok"));
        Add(QStringLiteral("Mail.Display.Begin"));
        // The mail is only displayed; the test itself does not send it.
        mail->Display();
        Add(QStringLiteral("Mail.Display.Ok"));
    } catch (const std::exception &e) {
        // Only the program's own exceptions know their class name; others, such as those of the
        // standard library, are listed as "Exception".
        const auto *own = dynamic_cast<const Exception *>(&e);
        Add((own ? own->ClassName() : QStringLiteral("Exception")) +
            QStringLiteral(" raised exception with message: ") + SmartUtils::ExceptionToStringEx(e, 0, 0));
    }
    // Also reached after a caught failure, so this line says that the test has ended, not that it
    // succeeded.
    Add(QStringLiteral("Finished."));
}

// Writes a caught exception as one line with its class and message. A system error gets a second
// block with its code, in decimal and as eight hex digits, and the parts of that code.
void TFormComputerAnalyze::AddErrorLines(const std::exception &e)
{
    const auto *own = dynamic_cast<const Exception *>(&e);
    const QString className = own ? own->ClassName() : QStringLiteral("Exception");
    if (const auto *os = dynamic_cast<const EOSError *>(&e)) {
        // A system error carries its code: its parts tell support where it
        // comes from.
        Add(className + QStringLiteral(" raised exception with message: ") + os->Message());
        // The unsigned type keeps the bits of a negative code, so that it prints as plain hex
        // digits such as 800401F3. FacilityLine needs the same form for its shifts.
        const quint32 code = quint32(os->ErrorCode());
        Add(QStringLiteral("Source: \r\n") +
            QStringLiteral("Error Code: %1 [%2]\r\n")
                .arg(os->ErrorCode())
                .arg(QString::number(code, 16).rightJustified(8, u'0').toUpper()) +
            FacilityLine(code));
        return;
    }
    Add(className + QStringLiteral(" raised exception with message: ") + SmartUtils::ExceptionToStringEx(e, 0, 0));
}

// Splits a code in the layout of an HRESULT: the lower 16 bits are the code, the 13 bits above
// them the facility, and the top three bits are masked off. 0x80070005 gives facility 7 and code
// 5, so "Facility: Win32 Code: 5".
QString TFormComputerAnalyze::FacilityLine(quint32 errorCode)
{
    // clang-format off
    static const std::pair<int, const char *> names[] = {
        {0, "Null"}, {1, "RPC"}, {2, "Dispatch"}, {3, "Storage"}, {4, "ITF"}, {7, "Win32"}, {8, "Windows"},
        {9, "SSPI"}, {10, "Control"}, {11, "Cert"}, {12, "Internet"}, {13, "Media Server"}, {14, "MSMQ"},
        {15, "Setup API"}, {16, "SCard"}, {17, "MTS (?)"}, {109, "Visual C++"}, {119, "VDI (?)"}, {769, "IC"},
        {2047, "Backup"}, {2048, "EDB"}, {2304, "MDSI"},
    };
    // clang-format on
    const int facility = int((errorCode >> 16) & 0x1FFF);
    const int code = int(errorCode & 0xFFFF);
    for (const auto &[number, name] : names)
        if (number == facility)
            return QStringLiteral("Facility: %1 Code: %2").arg(QString::fromLatin1(name)).arg(code);
    // A facility missing from the table is shown as four hex digits, while the code stays decimal:
    // 0x801F0001 gives "Facility: 001F Code: 1".
    return QStringLiteral("Facility: %1 Code: %2")
        .arg(QString::number(facility, 16).rightJustified(4, u'0').toUpper())
        .arg(code);
}

// Blocks until the dialog is closed. The output lives in the form's memo and is gone with it, so
// it has to be copied before closing.
void ShowComputerAnalyze(QWidget *owner)
{
    TFormComputerAnalyze form(owner);
    form.exec();
}
