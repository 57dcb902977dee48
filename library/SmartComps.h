#pragma once

#include "PendralGlobal.h"
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAction;
class QComboBox;
class QListWidget;
class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The one message dialog of the system and the helpers every window uses to
// talk to the user and to treat groups of controls.

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// A set of dialog buttons; combine with "|".
using TMsgDlgButtons = unsigned;
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11,
};

// Modal results.
enum : int { mrNone = 0, mrOK = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// Automated runs answer dialogs through these hooks instead of a user.
using TMsgDlgHook = std::function<int(const QString &text, TMsgDlgType dlgType, TMsgDlgButtons buttons)>;
using TFileDlgHook = std::function<int(const QString &caption, QString &fileName)>;

// A frame or control that switches its own controls to read-only.
class PENDRAL_EXPORT IFrameReadOnly
{
public:
    virtual ~IFrameReadOnly();
    virtual void SetFrameReadOnly(bool readOnly) = 0;
};

// The run-time's operating-system error with the system's error code.
class PENDRAL_EXPORT EOSError : public Exception
{
public:
    EOSError(const QString &message, int errorCode) : Exception(message), FErrorCode(errorCode) {}
    int ErrorCode() const { return FErrorCode; }
    QString ClassName() const override { return QStringLiteral("EOSError"); }

private:
    int FErrorCode;
};

// ---- Message dialogs -------------------------------------------------------

PENDRAL_EXPORT void SetMsgDlgHook(TMsgDlgHook hook);
// "|" in the text breaks the line; "\|" writes the bar itself.
PENDRAL_EXPORT int MsgDlg(const QString &text, TMsgDlgType dlgType, TMsgDlgButtons buttons = 0);
PENDRAL_EXPORT int MsgDlg(qint64 number, TMsgDlgType dlgType, TMsgDlgButtons buttons = 0);
PENDRAL_EXPORT int MsgDlg(const std::exception &e);
PENDRAL_EXPORT int MsgDlgFmt(const QString &format, const QList<QVariant> &args, TMsgDlgType dlgType,
                             TMsgDlgButtons buttons = 0);
PENDRAL_EXPORT int MsgFormatDlg(const QString &format, const QList<QVariant> &args, TMsgDlgType dlgType);
PENDRAL_EXPORT bool ComponentErrorDlg(QWidget *control, const QString &text, bool show);

PENDRAL_EXPORT QString SysErrorToStr(int code, const QString &prefix);
PENDRAL_EXPORT int RememberSysError();
PENDRAL_EXPORT bool MsgDlgSysError(const QString &prefix);
PENDRAL_EXPORT bool MsgDlgSysErrorFmt(const QString &format, const QList<QVariant> &args);
[[noreturn]] PENDRAL_EXPORT void RaiseSysError(const QString &prefix);
[[noreturn]] PENDRAL_EXPORT void RaiseSysErrorFmt(const QString &format, const QList<QVariant> &args);
PENDRAL_EXPORT void PlayTheSound(const QString &soundFile);

// ---- File dialogs ----------------------------------------------------------

PENDRAL_EXPORT void SetFileSelectDlgHook(TFileDlgHook hook);
// One filter entry "description (*.ext)|*.ext".
PENDRAL_EXPORT QString FileDialogFilter(const QString &description, const QString &extension);
// The whole filter list of the open and save dialogs: the own type, the extra
// filters ("text|mask" each) and "all files", joined by "|".
PENDRAL_EXPORT QString FileDialogFilterList(const QString &description, const QString &extension,
                                            const QStringList &extraFilters);
// The "text|mask|text|mask" list as the toolkit's name filters.
PENDRAL_EXPORT QStringList FileDialogNameFilters(const QString &filterList);
PENDRAL_EXPORT bool OpenFileDialog(QString &fileName, const QString &description, const QString &extension,
                                   const QStringList &extraFilters, const QString &caption);
PENDRAL_EXPORT bool OpenFileDialog(QString &fileName, const QString &description, const QString &extension,
                                   const QString &caption);
PENDRAL_EXPORT bool SaveFileDialog(QString &fileName, const QString &description, const QString &extension,
                                   const QStringList &extraFilters, const QString &caption);
PENDRAL_EXPORT bool SaveFileDialog(QString &fileName, const QString &description, const QString &extension,
                                   const QString &caption);
PENDRAL_EXPORT bool OpenPictureFileDialog(QString &fileName, const QString &caption);
// The system's folder choice, starting at the folder, with a button for new
// folders; on OK the folder is the chosen one. The file dialog hook answers
// it in automated runs.
PENDRAL_EXPORT bool SelectFolderDialog(QString &folder, const QString &caption);
PENDRAL_EXPORT bool SavePictureFileDialog(QString &fileName, const QString &caption);

// ---- Cursor, message pump and waiting -------------------------------------

PENDRAL_EXPORT void BeginHourglassCursor();
PENDRAL_EXPORT void EndHourglassCursor();
PENDRAL_EXPORT void StopHourglassCursor();
PENDRAL_EXPORT void ContinueHourglassCursor();
PENDRAL_EXPORT int HourglassCount();
PENDRAL_EXPORT bool HourglassStopped();
PENDRAL_EXPORT void AppBeginUpdate();
PENDRAL_EXPORT void AppEndUpdate();
PENDRAL_EXPORT int ApplicationRefreshCount();
// Lets windows repaint and timers run; user input waits until later.
PENDRAL_EXPORT void KeepWindowsAlive(bool force = false);
PENDRAL_EXPORT void FriendlySleep(int milliseconds);

// ---- Items with integer IDs -------------------------------------------------

PENDRAL_EXPORT int ItemsExAdd(QComboBox *items, const QString &text, int id);
PENDRAL_EXPORT int ItemsExAdd(QListWidget *items, const QString &text, int id);
PENDRAL_EXPORT int ItemsExID(const QComboBox *items, int index);
PENDRAL_EXPORT int ItemsExID(const QListWidget *items, int index);
PENDRAL_EXPORT int ItemsExIndex(const QComboBox *items, int id);
PENDRAL_EXPORT int ItemsExIndex(const QListWidget *items, int id);
PENDRAL_EXPORT QString ItemsExString(const QComboBox *items, int index);
PENDRAL_EXPORT QString ItemsExString(const QListWidget *items, int index);
// The IDs of the checked items as ";3;7;"; empty when none is checked.
PENDRAL_EXPORT QString ItemsExGetIDList(const QListWidget *items);
PENDRAL_EXPORT void ItemsExSetIDList(QListWidget *items, const QString &idList);

// ---- Control trees ---------------------------------------------------------

PENDRAL_EXPORT void EnableComponents(const QList<QObject *> &components, bool enable, bool full = false);
PENDRAL_EXPORT void ComponentReadOnly(QObject *component, bool readOnly);
PENDRAL_EXPORT void ComponentsReadOnly(const QList<QObject *> &components, bool readOnly);
PENDRAL_EXPORT void ShowComponents(const QList<QObject *> &components, bool show);
PENDRAL_EXPORT void DeleteMenuItems(const QList<QAction *> &items);
PENDRAL_EXPORT void ClearComponents(const QList<QObject *> &components);
PENDRAL_EXPORT bool ComponentBringToFront(QWidget *control);
PENDRAL_EXPORT bool ComponentCanFocus(QWidget *control);
PENDRAL_EXPORT void SplitHorizontal(QWidget *container);
PENDRAL_EXPORT void SplitVertical(QWidget *container);
// The names of the set flags, joined by ",": "csLoading,csUpdating".
PENDRAL_EXPORT QString ComponentStateToStr(TComponentState state);
PENDRAL_EXPORT QString ComponentPath(const QObject *component);
PENDRAL_EXPORT QTreeWidgetItem *AddListItem(QTreeWidget *items, const QString &caption, const QList<QVariant> &values,
                                            int imageIndex, void *data);
PENDRAL_EXPORT bool SetRedraw(QWidget *control, bool redraw);
