#include "Kestrane.Viduzav.Application.h"

#include "KV.Utils.Files.h"
#include "Kestrane.Service.Language.Wording.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Resources.h"
#include "Kestrane.Tools.Viduzav.Splash.Form.h"
#include "Kestrane.UI.SmartController.Lists.h"
#include "LocUtils.h"
#include "SmartComps.h"
#include "SmartControllerTrees.h"
#include "SmartUtils.h"
#include "crash/CrashReporter.h"
#include "log/LogSessions.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "ui/ApplicationFonts.h"
#include "ui/skins/SkinRegistry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {
const QString kTitle = QStringLiteral("Kestrane Viduzav");

// The stored interface language, or the system's when none is stored. Every
// code the language tables know is taken, also those the options do not
// offer; a code they do not know (a hand edit, a newer version's language)
// must not keep the program from starting, and is left in the store for the
// version that wrote it.
void ApplyInterfaceLanguage()
{
    // The store opens on first use; the language is its first value.
    const QString stored = SettingsStore()->ReadString(Options::Section, Options::Language, QString());
    if (!stored.isEmpty()) {
        try {
            SetUILanguage(stored);
            return;
        } catch (const ELocalizationException &e) {
            LogSessions::Session(QStringLiteral("Main"))
                ->LogError(QStringLiteral("Stored language \"%1\" is unknown (%2); the system's language is used")
                               .arg(stored, e.Message()));
        }
    }
    SetUILanguage(GetSystemLanguage());
}

QString SkinPackageFile() { return KnownFolders::ProgramFolder() + QStringLiteral("KVSkinXRS28"); }
} // namespace

void LoadSkinPackage()
{
    QString error;
    if (!SkinRegistry::LoadSkinModule(SkinPackageFile(), &error))
        LogSessions::Session(QStringLiteral("Main"))->LogMessage(QStringLiteral("Skin module not loaded: ") + error);
}

void UnloadSkinPackage() { SkinRegistry::UnloadSkinModule(SkinPackageFile()); }

void PrepareApplication()
{
    QCoreApplication::setApplicationName(kTitle);
    InitShellResources();
    ApplicationFonts::RegisterProgramFonts();
    // Before any window with a smart control is made.
    RegisterSmartControllerExList();
    RegisterSmartControllerTree();
    ApplyInterfaceLanguage();
    KVWordingList();
}

TFormMain *CreateMainWindow()
{
    FormSplashEx = new TFormSplashEx(nullptr);
    QCoreApplication::setApplicationName(kTitle);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        FormSplashEx->move(screen->availableGeometry().center() - FormSplashEx->rect().center());
    FormSplashEx->show();
    QCoreApplication::processEvents();
    try {
        FormMain = new TFormMain();
    } catch (const std::exception &e) {
        FormMain = nullptr;
        if (FormSplashEx)
            FormSplashEx->hide();
        MsgDlg(e);
    }
    return FormMain;
}

void InstallCrashBackup()
{
    CrashReporter::SetOnException([](const QString &message) {
        if (FormMain)
            FormMain->MadExceptionHandlerException(message);
    });
}

void FreeWindows()
{
    delete FormMain;
    FormMain = nullptr;
    delete FormSplashEx;
    FormSplashEx = nullptr;
}

int RunApplication(int &argc, char **argv)
{
    TKVApplication app(argc, argv);
    CrashReporter::Install();
    InstallCrashBackup();
    CreateKVTempFileList();
    PrepareApplication();
    LoadSkinPackage();
    int result = 0;
    if (TFormMain *window = CreateMainWindow()) {
        window->show();
        result = app.exec();
    }
    CrashReporter::SetOnException(nullptr);
    FreeWindows();
    FreeKVWordingList();
    FreeKVTempFileList();
    UnloadSkinPackage();
    return result;
}
