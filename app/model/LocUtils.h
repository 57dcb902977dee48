#pragma once

#include "GnuGetTextEx.h"

#include <QDialog>

#include <QString>

class QObject;

// The interface language from the system locale's primary language.
QString GetSystemLanguage();
// Switches the default translator, the stored interface language and the
// component library's language tables to the code.
void SetUILanguage(const QString &code);
// The interface language, "DE" until SetUILanguage changes it.
QString GetUILanguage();
// Translates a window or component with everything it owns, its menus and
// actions; nothing while the interface language is German.
void TranslateComponentTree(QObject *component, const QString &domain = KVDefaultDomain);
// Registers the classes and properties that are never translated and the
// class library's resource-string domain; runs once, on first use of the
// routines above.
void RegisterTranslationDefaults();

// Language contexts and localised forms

// The base of every window: translated once when created (nothing to do for
// a German interface, whose texts are the catalog keys), scaled to the
// screen when shown, fitted to the work area, with a nested update lock.
class TLocForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLocForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TLocForm() override;

    // Whether the window's placement is stored; true from creation on.
    bool SaveDialogPosition() const { return FSaveDialogPosition; }
    void SetSaveDialogPosition(bool value) { FSaveDialogPosition = value; }
    int UpdateLock() const { return FUpdateLock; }

    void BeginUpdate();
    void EndUpdate();
    virtual void ApplyMonitorDpi(int oldDpi, int newDpi);
    // Keeps the window within the height of its monitor's work area.
    void FitToWorkArea();

protected:
    // Derived windows call it at the end of their constructor, once their
    // controls exist; a window that does not is set up at its first show.
    void DoCreate();
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    virtual void ScaleOnShow();
    // Switches the window's redrawing.
    virtual void SetRedraw(bool enabled);

private:
    bool ShownModally() const;

    int FUpdateLock = 0;
    bool FSaveDialogPosition = true;
    bool FCreated = false;
    int FDpi = 0;
};
