#pragma once

#include "LocUtils.h"

#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The small window of a long operation: its message, a bar, and a line with
// the remaining time.
class TFormProgressBar : public TLocForm
{
    Q_OBJECT
public:
    explicit TFormProgressBar(QWidget *owner = nullptr);
    ~TFormProgressBar() override;

    QLabel *lblMessage() const { return FMessage; }
    QLabel *lblDuration() const { return FDuration; }
    QPushButton *btnCancel() const { return FCancel; }
    QProgressBar *barProgress() const { return FBar; }
    QTimer *timDuration() const { return FDurationTimer; }

    void btnCancelClick();

private:
    QLabel *FMessage;
    QLabel *FDuration;
    QPushButton *FCancel;
    QProgressBar *FBar;
    QTimer *FDurationTimer;
};

// A long operation of the main thread owns one for its duration: the
// progress window is up and every other window of the program disabled
// until the dialog goes. Each update lets the windows repaint, so the window
// stays alive while the operation blocks the main thread.
class TProgessDialog
{
public:
    // The owner defaults to the application's main window; an empty title
    // shows the default message, and a maximum of 0 or less no bar.
    TProgessDialog(QWidget *owner, int maxValue, const QString &title = QString());
    TProgessDialog(const TProgessDialog &) = delete;
    TProgessDialog &operator=(const TProgessDialog &) = delete;
    ~TProgessDialog();

    // Whether progress windows are shown at all; on from program start.
    static void ShowDialog(bool value);
    static bool DialogShown();

    bool IsHidden() const { return FIsHidden; }
    int MaxValue() const;
    void SetMaxValue(int value);
    int Value() const;
    void SetValue(int value);
    void IncValue(int amount = 1);
    bool ShowDuration() const { return FShowDuration; }
    void SetShowDuration(bool value);
    QString Text() const;
    void SetText(const QString &value);
    void Hide();

    // None while progress windows are switched off, and once the owner has
    // freed the window.
    TFormProgressBar *FormProgressBar() const { return FFormProgressBar; }

private:
    void CreateProgressForm(QWidget *owner, const QString &title);
    void DisableOtherWindows();
    void EnableWindows();
    void CalcDuration();
    // The maximum as the bar counts it: never below 0.
    int BarMaximum() const;

    bool FIsHidden = false;
    int FMaxValue = 0;
    bool FShowDuration = false;
    quint64 FStartTimer = 0;
    quint64 FLastTimer = 0;
    bool FirstTimeCalc = true;
    // A child of the owner, which frees it when it goes first; the dialog
    // frees it otherwise.
    QPointer<TFormProgressBar> FFormProgressBar;
    QPointer<QProgressBar> FBarProgress;
    QList<QPointer<QWidget>> FWindowList;
};
