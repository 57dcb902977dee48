#pragma once

#include "LocUtils.h"

#include <QPointer>

#include <memory>

class QPushButton;
class TCustomPanel;
class TImagePnlEx;
class TSavedForm;

enum TFormBorderStyle { bsDialog, bsSizeable, bsSizeToolWin };

// The life cycle every OK/Cancel dialog shares: a title panel by which the
// borderless dialog is dragged, a button panel with OK and Cancel, a
// read-only view, stored placement, and the hooks the dialogs fill in:
//   InitDialog     once, after the dialog is created and translated
//   PrepareDialog  each time before it is shown: load the values
//   UpdateControls refresh enabled and visible states
//   CanStore       check the input on OK
//   StoreValues    take the values on OK
//   DoneDialog     before the dialog is freed
// A dialog is made with Create, which frees it through DoneDialog, and
// shown with ShowModal or, read-only, with Show. The content goes between
// the two panels, aligned to the client area.
class TCustomDialogTemplate : public TLocForm
{
    Q_OBJECT
public:
    ~TCustomDialogTemplate() override;

    virtual void UpdateControls();
    virtual bool CanStore();
    virtual void InitDialog();
    virtual void DoneDialog();
    virtual void PrepareDialog();
    // The read-only view: every input read-only, OK hidden, Cancel labelled
    // "Schließen"; shown modally.
    virtual int Show();
    virtual bool StoreValues();
    virtual void RestoreValues();
    virtual int ShowModal();

    // The edit controls' change events come here.
    void DoSomethingChanged(QObject *Sender);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);

    TImagePnlEx *pnlTitle = nullptr;
    TCustomPanel *pnlButtons = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    TSavedForm *FormStorer = nullptr;

    // Frees a dialog: DoneDialog while the whole dialog still exists, then
    // the dialog.
    struct TDeleter
    {
        void operator()(TCustomDialogTemplate *dialog) const;
    };
    template<class T>
    using TDialogPtr = std::unique_ptr<T, TDeleter>;

    // Makes a dialog of a derived class, created and translated, its
    // InitDialog done.
    template<class T, class... Args>
    static TDialogPtr<T> Create(Args &&...args)
    {
        TDialogPtr<T> dialog(new T(std::forward<Args>(args)...));
        dialog->CreateDialog();
        return dialog;
    }

protected:
    explicit TCustomDialogTemplate(QWidget *owner);

    // Creation: the window's translation, then InitDialog; once.
    void CreateDialog();
    virtual void btnOKClick();
    // Placement: loaded when shown, saved when closed, as the template says.
    virtual void LoadPlacement() = 0;
    virtual void SavePlacement() = 0;
    bool Sizeable() const { return FBorderStyle == bsSizeable; }

    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int RunModal();

    TFormBorderStyle FBorderStyle = bsDialog;
    bool FInitDone = false;
    bool FDoneDone = false;
    bool FPlacementSaved = false;
};
