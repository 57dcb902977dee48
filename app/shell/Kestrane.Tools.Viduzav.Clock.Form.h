#pragma once

#include "LocUtils.h"

#include <QTimer>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The large clock with a free message for the meeting room.
class TFormClock : public TLocForm
{
    Q_OBJECT
public:
    explicit TFormClock(QWidget *owner = nullptr);
    ~TFormClock() override;

    // The translated ready texts of the "Texte" menu, a separator as an
    // empty text.
    static QStringList ReadyTexts();

    QLabel *TitlePanel() const { return FTitle; }
    QPlainTextEdit *Memo() const { return FMemo; }
    QPushButton *TextsButton() const { return FTexts; }
    QMenu *TextsMenu() const { return FMenu; }
    // Sets the title from the clock now.
    void UpdateTitle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ChooseText(const QString &text);
    void LimitMessage();

    QLabel *FTitle;
    QPlainTextEdit *FMemo;
    QPushButton *FTexts;
    QPushButton *FClose;
    QMenu *FMenu;
    QTimer FTimer;
};

// Shows the clock modally.
void ShowClock(QWidget *owner);
