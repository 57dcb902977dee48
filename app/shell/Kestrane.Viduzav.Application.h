#pragma once

class TFormMain;

// The main routine of the program: settings, language, splash, main window,
// message loop. Returns the program's exit code.
int RunApplication(int &argc, char **argv);

// The steps before any window: the program's fonts, the settings store and
// the interface language. Needs the application object.
void PrepareApplication();
// The program's own look comes from the skin package beside the program;
// without it the look stays Qt's. Unloading takes the package's skins and
// look away again.
void LoadSkinPackage();
void UnloadSkinPackage();
// Shows the splash window (FormSplashEx) and creates the main window
// (FormMain); on an error the splash goes, the error is shown and the result
// is nullptr.
TFormMain *CreateMainWindow();
// Hands every exception that reaches the crash reporter to the main window
// first, so that a changed document is saved before the report.
void InstallCrashBackup();
// Frees both windows and clears their globals.
void FreeWindows();
