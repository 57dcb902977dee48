#pragma once

#include "Kestrane.Tools.Viduzav.Main.FormIntf.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TDateEditEx;
class TMinutesContact;
class TRegistryContactProviderMinutes;
class TTimeEditEx;

// The backstage sheet "Besprechung": the meeting's header data and its
// participants, edited on the page and handed to the window's document
// when it is stored; mails to the participants.
//
// The participant grid's title row is its header; row r of the grid is the
// participant r + 1, and one empty row stands below the last participant.
class TFrameBackstageInformation2 : public QWidget, public IFormPartInterface, public IMinutesStorageInterface
{
    Q_OBJECT
public:
    static constexpr int ColumnCount = 5;
    enum TColumn { colKuerzel = 0, colName = 1, colEMail = 2, colCompany = 3, colZusatz = 4 };

    explicit TFrameBackstageInformation2(QWidget *parent = nullptr);
    ~TFrameBackstageInformation2() override;

    // IFormPartInterface
    void InitPart(IFormMainInterface *owner) override;
    void ShowPart() override;
    void RegisterChangeHandler(std::function<void()> handler) override;
    // IMinutesStorageInterface
    void StoreData(TMinutesData *document) override;
    void RestoreData(TMinutesData *document) override;

    bool IsReadOnly() const { return FIsReadOnly; }

    // The participant commands.
    void AddParticipant();
    void AddRow();
    void DeleteRow();
    void MailToCurrent();
    void MailToAll();

    QLineEdit *edTopic = nullptr;
    QLineEdit *edOrt = nullptr;
    TDateEditEx *edDate = nullptr;
    TTimeEditEx *edTime1 = nullptr;
    TTimeEditEx *edTime2 = nullptr;
    QLabel *lblBis = nullptr;
    QPlainTextEdit *edTopicDescription = nullptr;
    QPlainTextEdit *edTopicSummary = nullptr;
    QTableWidget *gridUsers = nullptr;
    QAction *actUserAdd = nullptr;
    QAction *actRowAdd = nullptr;
    QAction *actRowDelete = nullptr;
    QAction *actMailTo = nullptr;
    QAction *actMailToAll = nullptr;
    QMenu *pmUsers = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class TGridDelegate;

    // Time fields only with a date; then the owner is told.
    void Changed();
    void ApplyDateRule();
    void ApplyReadOnlyRule();
    void UpdateActions();
    // The grid's keys; true when the key was taken.
    bool GridKey(int key, Qt::KeyboardModifiers modifiers);
    void CellLeft(int row, int column, int newRow);
    void ShowUsersMenu(const QPoint &pos);
    void ReadRow(int row, TMinutesContact &contact) const;
    void WriteRow(int row, const TMinutesContact &contact);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString &text);
    bool RowIsBlank(int row) const;
    // A new empty row at the end, made current.
    void AppendRow(int column);
    void EditCurrentCell();

    // The stored participants, looked up and written by their initials.
    bool FindContact(const QString &initials, TMinutesContact &contact) const;
    void StoreContact(const TMinutesContact &contact);

    IFormMainInterface *FOwner = nullptr;
    TRegistryContactProviderMinutes *FRegistryContactProvider = nullptr;
    std::function<void()> FOnChange;
    bool FIsReadOnly = false;
    // Set while the page is filled, so that filling is no edit.
    bool FRestoring = false;
};
