/*
 * Provides message boxes, file dialogs, a counted wait cursor, list items with integer IDs, and
 * helpers that enable, lock, show or clear trees of controls. A hook, when set, can answer the
 * message and file dialogs; otherwise a Qt dialog opens with the wait cursor paused. Hooks, cursor
 * count, update lock and last system error are file-level state shared by the functions below.
 * Begin and End calls therefore have to pair up, and RememberSysError has to run before the
 * functions that report or throw the error. The tree helpers share a few type tests and recurse
 * over direct children.
 */
#include "SmartComps.h"

#include "ui/AlignLayout.h"

#include "Smart.Notebook.h"
#include "SmartUtils.h"
#include "i18n/GnuGetText.h"
#include "os/ShellExecute.h"
#include "rtl/FormatSettings.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QTreeWidget>

#include <cerrno>
#include <cstring>

IFrameReadOnly::~IFrameReadOnly() = default;

namespace {

// Program-wide state of the dialogs; main thread only.
TMsgDlgHook msgDlgHook;
// A result of 1 from this hook counts as accepted; any other value counts as cancelled.
TFileDlgHook fileDlgHook;
// Nesting depth of the hourglass. An extra End can take it below zero; the next Begin lifts it
// back to 0 before counting.
int _HourglassCount = 0;
// Set while the hourglass is paused, so that KeepWindowsAlive does not bring it back over an open
// box.
bool _HourglassStopped = false;
// While this is 1 or more, KeepWindowsAlive processes no events unless it is forced.
int _ApplicationRefreshCount = 0;
// Copy of errno taken by RememberSysError. The reporting functions read this copy, because calls
// made in between may overwrite errno.
int lastSysError = 0;
bool overrideCursorSet = false; // we hold exactly one override cursor at most

// Qt keeps override cursors on a stack. A repeated call changes the top entry instead of pushing
// another, so a single restore is enough to remove it.
void ShowHourglass()
{
    if (overrideCursorSet) {
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        overrideCursorSet = true;
    }
}

// Pops the stack only when ShowHourglass has pushed an entry; otherwise an override cursor set
// elsewhere would be removed.
void ShowDefaultCursor()
{
    if (overrideCursorSet) {
        QGuiApplication::restoreOverrideCursor();
        overrideCursorSet = false;
    }
}

// The hourglass pauses while a box is open and comes back afterwards.
struct THourglassPause
{
    THourglassPause() { StopHourglassCursor(); }
    ~THourglassPause() { ContinueHourglassCursor(); }
};

// "|" breaks the line, "\|" stays a bar.
QString DialogText(const QString &text)
{
    // The order matters: first each bar becomes a carriage return, then a backslash followed by a
    // carriage return is turned back into a bar. So a|b\|c becomes a, line break, b|c.
    QString result = text;
    result.replace(QLatin1Char('|'), QLatin1Char('\r'));
    result.replace(QStringLiteral("\\\r"), QStringLiteral("|"));
    return result;
}

// Matches whole sets, not single flags. A set that is not listed, including the empty one that an
// mtCustom box can arrive with, gives a lone OK button.
QMessageBox::StandardButtons BoxButtons(TMsgDlgButtons buttons)
{
    if (buttons == (mbOK | mbCancel))
        return QMessageBox::Ok | QMessageBox::Cancel;
    if (buttons == (mbYes | mbNo))
        return QMessageBox::Yes | QMessageBox::No;
    if (buttons == (mbYes | mbNo | mbCancel))
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    if (buttons == (mbRetry | mbCancel))
        return QMessageBox::Retry | QMessageBox::Cancel;
    return QMessageBox::Ok;
}

int ResultOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return mrOK;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Retry: return mrRetry;
    case QMessageBox::Ignore: return mrIgnore;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrAbort;
    }
}

int ShowMessageBox(const QString &text, TMsgDlgType dlgType, TMsgDlgButtons buttons)
{
    // A refused check returns the same value as a box closed without a button, so callers need no
    // separate case for it.
    if (!SmartUtils::CheckIsolationMode(QStringLiteral("_WinMsgDlg(")))
        return mrAbort;
    QMessageBox box(QApplication::activeWindow());
    switch (dlgType) {
    case mtWarning:
        box.setWindowTitle(SmartUtils::SWarning());
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setWindowTitle(SmartUtils::SError());
        box.setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        box.setWindowTitle(SmartUtils::SInformation());
        box.setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        box.setWindowTitle(SmartUtils::SConfirmation());
        box.setIcon(QMessageBox::Question);
        break;
    case mtCustom: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Without this Qt would guess the format and could read a message containing tags as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    QString shown = text;
    // DialogText marks line breaks with carriage returns; the box gets newlines instead.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    box.setStandardButtons(BoxButtons(buttons));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Shown before exec because raise and activateWindow act on a window that is already visible.
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    // Closing the box counts as its escape button (Cancel or No); a box
    // closed without any button gives "abort".
    QAbstractButton *clicked = box.clickedButton();
    return clicked ? ResultOf(box.standardButton(clicked)) : mrAbort;
}

// The palette colours the edits take when they are usable or greyed.
void SetEditColour(QWidget *edit, bool usable)
{
    // Greyed edits take the standard button colour as their background. A usable edit goes back to
    // the application's standard colour, not to a colour of its own that it had before.
    QPalette palette = edit->palette();
    const QPalette standard = QApplication::palette(edit);
    palette.setColor(QPalette::Base, usable ? standard.color(QPalette::Base) : standard.color(QPalette::Button));
    edit->setPalette(palette);
}

// Tests the class name through the meta-object, base classes included, so the type itself need not
// be known here.
bool IsSmartControl(const QObject *o) { return o->inherits("TSmartControl"); }

bool IsEdit(const QObject *o)
{
    return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QAbstractSpinBox *>(o);
}

bool IsMemo(const QObject *o) { return qobject_cast<const QTextEdit *>(o) || qobject_cast<const QPlainTextEdit *>(o); }

// The page control a widget is a page of, if any.
QTabWidget *TabWidgetOfPage(const QWidget *w)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent, not its parent. The indexOf test makes sure that the widget really is one of
    // its pages.
    auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(const_cast<QWidget *>(w)) >= 0 ? tabs : nullptr;
}

// Returns one level only; the callers do the recursion, so they can stop at controls whose inner
// widgets must be left alone.
QList<QWidget *> ChildWidgets(const QObject *o) { return o->findChildren<QWidget *>(Qt::FindDirectChildrenOnly); }

void EnableOne(QObject *o, bool enable, bool full)
{
    // Actions are no widgets and have neither colour nor children, so they are finished here.
    if (auto *action = qobject_cast<QAction *>(o)) {
        action->setEnabled(enable);
        return;
    }
    auto *w = qobject_cast<QWidget *>(o);
    if (!w)
        return;
    // Pages stay enabled whatever is asked; the change reaches their contents through the
    // recursion at the end. Labels turn grey only with full.
    if (TabWidgetOfPage(w) || qobject_cast<TNxTabSheet *>(w))
        w->setEnabled(true);
    else if (qobject_cast<QLabel *>(w) && !full)
        w->setEnabled(true);
    else
        w->setEnabled(enable);
    if (IsEdit(w)) {
        // Without full a "disabled" edit stays enabled and read-only, so its
        // text can still be selected and copied.
        const bool usable = enable || !full;
        SetEditColour(w, usable);
        w->setEnabled(usable);
        // With enable off and full off the edit is usable but read-only. With enable off and full
        // on it is disabled, and the read-only flag is cleared. With enable on it is usable and
        // writable.
        const bool readOnly = usable ? !enable : false;
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->setReadOnly(readOnly);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            spin->setReadOnly(readOnly);
        return;
    }
    // The enabled state was already set above, so only the colour is left. Returning here keeps
    // the walk out of inner widgets, such as the line edit of an editable combo box.
    if (qobject_cast<QComboBox *>(w) || IsMemo(w)) {
        SetEditColour(w, enable || !full);
        return;
    }
    if (IsSmartControl(w))
        return;
    for (QWidget *child : ChildWidgets(w))
        EnableOne(child, enable, full);
}

void ClearOne(QObject *o)
{
    if (auto *line = qobject_cast<QLineEdit *>(o)) {
        line->clear();
    } else if (auto *combo = qobject_cast<QComboBox *>(o)) {
        // Clears the choice and keeps the list: an editable box loses its text, a fixed one its
        // selection. Calling clear() on the box would delete its entries.
        if (combo->isEditable())
            combo->setEditText(QString());
        else
            combo->setCurrentIndex(-1);
    } else if (auto *text = qobject_cast<QTextEdit *>(o)) {
        text->clear();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(o)) {
        plain->clear();
    } else if (auto *w = qobject_cast<QWidget *>(o)) {
        // Containers are cleared through their children. A spin box is reached this way too,
        // because its text sits in an inner line edit.
        for (QWidget *child : ChildWidgets(w))
            ClearOne(child);
    }
}

void ReadOnlyTree(QObject *o, bool readOnly)
{
    // Smart controls and frames with their own read-only handling are not entered; the call below
    // passes the state to them as a whole. Elsewhere the children are set before their parent.
    if (!IsSmartControl(o) && !dynamic_cast<IFrameReadOnly *>(o)) {
        for (QWidget *child : ChildWidgets(o))
            ReadOnlyTree(child, readOnly);
    }
    ComponentReadOnly(o, readOnly);
}

// fileName is both the proposal and the result, and it changes only when the dialog is accepted
// with a selection.
bool RunFileDialog(QFileDialog &dialog, QString &fileName, const QString &description, const QString &extension,
                   const QStringList &extraFilters, const QString &caption)
{
    const QFileInfo info(fileName);
    // The dialog appends this suffix to a typed name that has none.
    dialog.setDefaultSuffix(extension);
    if (!fileName.isEmpty()) {
        // QFileInfo reports "." as the path of a bare name such as a.txt. In that case the dialog
        // keeps its own start folder; for /tmp/a.txt it opens /tmp and proposes a.txt.
        if (!info.path().isEmpty() && info.path() != QStringLiteral("."))
            dialog.setDirectory(info.path());
        dialog.selectFile(info.fileName());
    }
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.setNameFilters(FileDialogNameFilters(FileDialogFilterList(description, extension, extraFilters)));
    // An empty selection counts as cancelled, since constFirst below needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

bool FileDialog(bool save, QString &fileName, const QString &description, const QString &extension,
                const QStringList &extraFilters, const QString &caption)
{
    // The hook is asked before the isolation check, so it answers even where that check would
    // refuse a real dialog. It receives fileName by name and may leave its choice there.
    if (fileDlgHook)
        return fileDlgHook(caption, fileName) == 1;
    if (!SmartUtils::CheckIsolationMode(save ? QStringLiteral("SaveFileDialog") : QStringLiteral("OpenFileDialog")))
        return false;
    THourglassPause pause;
    QFileDialog dialog(QApplication::activeWindow());
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile); // the overwrite question is the toolkit's default
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    return RunFileDialog(dialog, fileName, description, extension, extraFilters, caption);
}

QStringList PictureFilters(const QList<QByteArray> &formats)
{
    QStringList masks;
    for (const QByteArray &format : formats)
        masks << QStringLiteral("*.") + QString::fromLatin1(format);
    return {QStringLiteral("Bilder (%1)").arg(masks.join(QLatin1Char(' '))), QStringLiteral("* (*)")};
}

bool PictureDialog(bool save, QString &fileName, const QString &caption)
{
    // Here the isolation check comes before the hook, the other way round from FileDialog, so a
    // refusal wins over the hook.
    if (!SmartUtils::CheckIsolationMode(save ? QStringLiteral("SavePictureFileDialog")
                                             : QStringLiteral("OpenPictureFileDialog")))
        return false;
    // Automated runs answer the picture dialogs as they answer the others.
    if (fileDlgHook)
        return fileDlgHook(caption, fileName) == 1;
    THourglassPause pause;
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Saving offers the formats Qt can write and opening those it can read; the two lists can
    // differ.
    dialog.setNameFilters(
        PictureFilters(save ? QImageWriter::supportedImageFormats() : QImageReader::supportedImageFormats()));
    // Only the bare name is proposed; a folder in fileName does not move the dialog there.
    if (!fileName.isEmpty())
        dialog.selectFile(QFileInfo(fileName).fileName());
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace

// ---- Message dialogs -------------------------------------------------------

void SetMsgDlgHook(TMsgDlgHook hook) { msgDlgHook = std::move(hook); }

int MsgDlg(const QString &text, TMsgDlgType dlgType, TMsgDlgButtons buttons)
{
    // The hook sees the raw arguments: bars in the text are not yet line breaks, and a button set
    // of 0 is not yet replaced by a default.
    if (msgDlgHook)
        return msgDlgHook(text, dlgType, buttons);
    const QString shown = DialogText(text);
    // An empty set stands for the default of the type: Yes, No and Cancel for a confirmation, OK
    // for the others. mtCustom keeps 0, which BoxButtons shows as OK.
    if (buttons == 0) {
        if (dlgType == mtConfirmation)
            buttons = mbYes | mbNo | mbCancel;
        else if (dlgType != mtCustom)
            buttons = mbOK;
    }
    THourglassPause pause;
    return ShowMessageBox(shown, dlgType, buttons);
}

int MsgDlg(qint64 number, TMsgDlgType dlgType, TMsgDlgButtons buttons)
{
    return MsgDlg(QString::number(number), dlgType, buttons);
}

int MsgDlg(const std::exception &e) { return MsgDlg(SmartUtils::ExceptionToStringEx(e, 0, 0), mtError, 0); }

// The finished text still passes through MsgDlg, so a bar that comes in with an argument breaks
// the line as well.
int MsgDlgFmt(const QString &format, const QList<QVariant> &args, TMsgDlgType dlgType, TMsgDlgButtons buttons)
{
    return MsgDlg(FormatV(format, args, FormatSettings()), dlgType, buttons);
}

int MsgFormatDlg(const QString &format, const QList<QVariant> &args, TMsgDlgType dlgType)
{
    return MsgDlg(FormatV(format, args, FormatSettings()), dlgType, 0);
}

// Returns true when the error was reported, and false when show is off or the isolation check
// refuses. An empty text skips the box but still moves the focus.
bool ComponentErrorDlg(QWidget *control, const QString &text, bool show)
{
    if (!SmartUtils::CheckIsolationMode(QStringLiteral("ComponentErrorDlg")) || !show)
        return false;
    if (!text.isEmpty())
        MsgDlg(text, mtWarning, 0);
    if (control) {
        // Runs after the box has closed. The pages around the control are activated first, because
        // a control on a hidden page cannot show the focus.
        ComponentBringToFront(control);
        if (ComponentCanFocus(control))
            control->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

// The number is padded to ten digits, the width of the largest 32-bit value: code 2 ends in
// (0000000002), and -1 appears as 4294967295. The two bars after a prefix become an empty line in
// MsgDlg.
QString SysErrorToStr(int code, const QString &prefix)
{
    QString text = QString::fromLocal8Bit(std::strerror(code)) + QStringLiteral(" (") +
        QStringLiteral("%1").arg(uint(code), 10, 10, QLatin1Char('0')) + QLatin1Char(')');
    if (!prefix.isEmpty())
        text = prefix + QStringLiteral(":||") + text;
    return text;
}

// Call this directly after the failing system call, before anything else can change errno.
int RememberSysError()
{
    lastSysError = errno;
    return lastSysError;
}

// Reports the remembered number, not the current errno. The result is true whichever way the box
// was closed.
bool MsgDlgSysError(const QString &prefix)
{
    MsgDlg(SysErrorToStr(lastSysError, prefix), mtError, 0);
    return true;
}

bool MsgDlgSysErrorFmt(const QString &format, const QList<QVariant> &args)
{
    return MsgDlgSysError(FormatV(format, args, FormatSettings()));
}

// Does not return. The exception carries the remembered number beside the text, and the line
// breaks are expanded here because the text does not go through MsgDlg.
void RaiseSysError(const QString &prefix)
{
    throw EOSError(SmartUtils::ExpandLineBreaks(SysErrorToStr(lastSysError, prefix)), lastSysError);
}

void RaiseSysErrorFmt(const QString &format, const QList<QVariant> &args)
{
    RaiseSysError(FormatV(format, args, FormatSettings()));
}

void PlayTheSound(const QString &soundFile)
{
    if (!SmartUtils::CheckIsolationMode(QStringLiteral("PlayTheSound")))
        return;
    // A missing file, like a system without either player, results in silence, not in an error.
    if (!QFileInfo(soundFile).isFile())
        return;
    // The sound servers' players take the file as an argument and play it
    // without keeping us waiting.
    for (const QString &player : {QStringLiteral("paplay"), QStringLiteral("aplay")}) {
        const QString program = QStandardPaths::findExecutable(player);
        if (!program.isEmpty()) {
            // The double dash ends the options, so a file name that starts with a dash is still
            // taken as a file. The return keeps the second player from playing the sound again.
            ShellExecute::Backend().StartProgram(program, {QStringLiteral("--"), soundFile}, QString());
            return;
        }
    }
}

// ---- File dialogs ----------------------------------------------------------

void SetFileSelectDlgHook(TFileDlgHook hook) { fileDlgHook = std::move(hook); }

// Builds one entry of description and mask: Text and txt give "Text (*.txt)|*.txt". A refused
// isolation check gives an empty string.
QString FileDialogFilter(const QString &description, const QString &extension)
{
    if (!SmartUtils::CheckIsolationMode(QStringLiteral("FileDialogFilter")))
        return {};
    return QStringLiteral("%1 (*.%2)|*.%2").arg(description, extension);
}

// The caller's own type comes first, then the extra entries, then all files. Each extra entry has
// to be a description and mask pair joined by a bar, since the list is later split into pairs. A
// description of *.* is skipped because the last entry covers it.
QString FileDialogFilterList(const QString &description, const QString &extension, const QStringList &extraFilters)
{
    QStringList entries;
    if (!description.isEmpty() && description != QStringLiteral("*.*"))
        entries << FileDialogFilter(description, extension);
    entries << extraFilters;
    entries << FileDialogFilter(GnuGetText::DefaultInstance().gettext(QStringLiteral("Alle Dateien")),
                                QStringLiteral("*"));
    return entries.join(QLatin1Char('|'));
}

// Turns a bar-separated list into Qt name filters, one for each pair of description and mask.
QStringList FileDialogNameFilters(const QString &filterList)
{
    const QStringList parts = filterList.split(QLatin1Char('|'));
    QStringList filters;
    // Steps by two parts. A trailing description without a mask is dropped, and an empty list
    // gives no filter.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        QStringList masks = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &mask : masks) {
            mask = mask.trimmed();
            if (mask == QStringLiteral("*.*"))
                mask = QStringLiteral("*"); // every file, with or without a dot
        }
        // The toolkit reads the masks from the last parentheses, so the
        // description shows the masks the filter really uses.
        static const QRegularExpression shownMasks(QStringLiteral("\\s*\\([^()]*\\)$"));
        // Masks already shown at the end of the description are replaced, not doubled: "Alle
        // Dateien (*.*)|*.*" becomes "Alle Dateien (*)", and "Bilder (*.bmp)|*.bmp;*.jpg" becomes
        // "Bilder (*.bmp *.jpg)".
        description.remove(shownMasks);
        filters << description + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

bool OpenFileDialog(QString &fileName, const QString &description, const QString &extension,
                    const QStringList &extraFilters, const QString &caption)
{
    return FileDialog(false, fileName, description, extension, extraFilters, caption);
}

bool OpenFileDialog(QString &fileName, const QString &description, const QString &extension, const QString &caption)
{
    // This overload checks before FileDialog can ask the hook; the one with extra filters goes to
    // the hook first.
    if (!SmartUtils::CheckIsolationMode(QStringLiteral("OpenFileDialog")))
        return false;
    return FileDialog(false, fileName, description, extension, {}, caption);
}

bool SaveFileDialog(QString &fileName, const QString &description, const QString &extension,
                    const QStringList &extraFilters, const QString &caption)
{
    return FileDialog(true, fileName, description, extension, extraFilters, caption);
}

bool SaveFileDialog(QString &fileName, const QString &description, const QString &extension, const QString &caption)
{
    if (!SmartUtils::CheckIsolationMode(QStringLiteral("SaveFileDialog")))
        return false;
    return FileDialog(true, fileName, description, extension, {}, caption);
}

bool OpenPictureFileDialog(QString &fileName, const QString &caption)
{
    return PictureDialog(false, fileName, caption);
}

bool SavePictureFileDialog(QString &fileName, const QString &caption) { return PictureDialog(true, fileName, caption); }

// folder is the start folder and receives the choice; without a hook it stays unchanged on cancel.
bool SelectFolderDialog(QString &folder, const QString &caption)
{
    if (fileDlgHook)
        return fileDlgHook(caption, folder) == 1;
    if (!SmartUtils::CheckIsolationMode(QStringLiteral("SelectFolderDialog")))
        return false;
    THourglassPause pause;
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

// ---- Cursor, message pump and waiting -------------------------------------

void BeginHourglassCursor()
{
    // Clears the debt of an extra End. From -1 the increment would only reach 0, and the hourglass
    // would count as not running.
    if (_HourglassCount < 0)
        _HourglassCount = 0;
    ++_HourglassCount;
    // A new Begin also ends a pause, so the cursor shows at once.
    _HourglassStopped = false;
    ShowHourglass();
}

void EndHourglassCursor()
{
    --_HourglassCount;
    // Only the End that matches the outermost Begin removes the cursor: after two Begins the first
    // End leaves the count at 1 and changes nothing on screen.
    if (_HourglassCount <= 0) {
        ShowDefaultCursor();
        _HourglassStopped = false;
        // Lets the windows repaint right away; the count is no longer positive, so this call does
        // not bring the hourglass back.
        KeepWindowsAlive(false);
    }
}

// Leaves the count alone, so ContinueHourglassCursor can tell whether an operation is still
// running.
void StopHourglassCursor()
{
    ShowDefaultCursor();
    _HourglassStopped = true;
}

void ContinueHourglassCursor()
{
    // Without a running operation nothing is shown, and the paused flag stays set until a later
    // Begin or final End clears it.
    if (_HourglassCount > 0) {
        ShowHourglass();
        _HourglassStopped = false;
    }
}

int HourglassCount() { return _HourglassCount; }

bool HourglassStopped() { return _HourglassStopped; }

void AppBeginUpdate()
{
    if (_ApplicationRefreshCount < 0)
        _ApplicationRefreshCount = 0;
    ++_ApplicationRefreshCount;
}

void AppEndUpdate()
{
    --_ApplicationRefreshCount;
    // The outermost End, or an extra one, resets the lock to 0 and handles the events that piled
    // up meanwhile.
    if (_ApplicationRefreshCount <= 0) {
        _ApplicationRefreshCount = 0;
        KeepWindowsAlive(false);
    }
}

int ApplicationRefreshCount() { return _ApplicationRefreshCount; }

// Processes pending events during a long operation. force overrides the lock set by
// AppBeginUpdate.
void KeepWindowsAlive(bool force)
{
    if (!force && _ApplicationRefreshCount >= 1)
        return;
    // Paint and timer events run; clicks and keys stay queued, so nothing the
    // user does can start a second operation in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Puts the wait cursor back in case an event handler changed it, unless it is paused for a
    // dialog.
    if (_HourglassCount > 0 && !_HourglassStopped)
        ShowHourglass();
}

// Waits in steps of 250 ms and lets the windows repaint after each, so the wait can run over: 300
// ms takes two steps, about 500 ms. Zero or a negative time returns at once. Inside an update lock
// the steps only sleep.
void FriendlySleep(int milliseconds)
{
    const quint64 deadline = SmartUtils::GetTickCount64() + quint64(qMax(0, milliseconds));
    while (SmartUtils::GetTickCount64() < deadline) {
        QThread::msleep(250);
        KeepWindowsAlive(false);
    }
}

// ---- Items with integer IDs -------------------------------------------------

int ItemsExAdd(QComboBox *items, const QString &text, int id)
{
    items->addItem(text, id);
    return items->count() - 1;
}

// The returned index assumes that the item was added at the end, so the list must not sort itself.
int ItemsExAdd(QListWidget *items, const QString &text, int id)
{
    auto *item = new QListWidgetItem(text, items);
    item->setData(Qt::UserRole, id);
    return items->count() - 1;
}

// Gives -1 for an index outside the list. An entry that was added without an ID reads as 0, so IDs
// of -1 and 0 are poor choices for real entries.
int ItemsExID(const QComboBox *items, int index)
{
    if (index < 0 || index >= items->count())
        return -1;
    return items->itemData(index).toInt();
}

int ItemsExID(const QListWidget *items, int index)
{
    if (index < 0 || index >= items->count())
        return -1;
    return items->item(index)->data(Qt::UserRole).toInt();
}

// With duplicate IDs the first entry wins; -1 means that none matches.
int ItemsExIndex(const QComboBox *items, int id)
{
    for (int i = 0; i < items->count(); ++i) {
        if (ItemsExID(items, i) == id)
            return i;
    }
    return -1;
}

int ItemsExIndex(const QListWidget *items, int id)
{
    for (int i = 0; i < items->count(); ++i) {
        if (ItemsExID(items, i) == id)
            return i;
    }
    return -1;
}

QString ItemsExString(const QComboBox *items, int index) { return index < 0 ? QString() : items->itemText(index); }

QString ItemsExString(const QListWidget *items, int index)
{
    if (index < 0 || index >= items->count())
        return {};
    return items->item(index)->text();
}

// Lists the IDs of the checked items with a semicolon on both sides: 3 and 7 give ";3;7;". With
// nothing checked the result is empty, not a lone semicolon.
QString ItemsExGetIDList(const QListWidget *items)
{
    QString result;
    for (int i = 0; i < items->count(); ++i) {
        if (items->item(i)->checkState() == Qt::Checked)
            result += QString::number(ItemsExID(items, i)) + QLatin1Char(';');
    }
    return result.isEmpty() ? result : QLatin1Char(';') + result;
}

void ItemsExSetIDList(QListWidget *items, const QString &idList)
{
    // With semicolons around both the list and the key, ID 1 does not match inside 12. The extra
    // ones do no harm, so "3;7" and the ";3;7;" from ItemsExGetIDList both work. Items not listed
    // are unchecked.
    const QString list = QLatin1Char(';') + idList + QLatin1Char(';');
    for (int i = 0; i < items->count(); ++i) {
        const QString key = QLatin1Char(';') + QString::number(ItemsExID(items, i)) + QLatin1Char(';');
        items->item(i)->setCheckState(list.contains(key) ? Qt::Checked : Qt::Unchecked);
    }
}

// ---- Control trees ---------------------------------------------------------

void EnableComponents(const QList<QObject *> &components, bool enable, bool full)
{
    for (QObject *o : components) {
        if (o)
            EnableOne(o, enable, full);
    }
}

// Sets this one component and not its children; ComponentsReadOnly walks the tree.
void ComponentReadOnly(QObject *component, bool readOnly)
{
    if (!component)
        return;
    // Asked first, so that a frame with its own read-only handling decides for itself, even if it
    // is also a widget handled below.
    if (auto *frame = dynamic_cast<IFrameReadOnly *>(component)) {
        frame->SetFrameReadOnly(readOnly);
        return;
    }
    auto *w = qobject_cast<QWidget *>(component);
    // Windows, tab controls and pages are left alone, so the user can still switch pages while the
    // contents are locked.
    if (!w || w->isWindow() || qobject_cast<QTabWidget *>(w) || qobject_cast<TNxCustomNotebook *>(w) ||
        qobject_cast<TNxTabSheet *>(w) || TabWidgetOfPage(w))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        line->setReadOnly(readOnly);
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
        spin->setReadOnly(readOnly);
    } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
        text->setReadOnly(readOnly);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        plain->setReadOnly(readOnly);
    } else if (IsSmartControl(w)) {
        // Set by property name, because the class is known here only by its name.
        w->setProperty("ReadOnly", readOnly);
    } else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QListWidget *>(w) || qobject_cast<QComboBox *>(w) ||
               qobject_cast<QCalendarWidget *>(w)) {
        // These widgets are locked by disabling them, which also greys them, while the edits above
        // stay enabled and their text can be selected.
        w->setEnabled(!readOnly);
    }
}

void ComponentsReadOnly(const QList<QObject *> &components, bool readOnly)
{
    for (QObject *o : components) {
        if (o)
            ReadOnlyTree(o, readOnly);
    }
}

void ShowComponents(const QList<QObject *> &components, bool show)
{
    for (QObject *o : components) {
        // A null entry needs no check of its own: each qobject_cast yields null for it and nothing
        // happens.
        if (auto *action = qobject_cast<QAction *>(o)) {
            action->setEnabled(show);
            action->setVisible(show);
        } else if (auto *page = qobject_cast<TNxTabSheet *>(o)) {
            // Changes the tab's visibility and not the page widget's, which the notebook controls.
            page->SetTabVisible(show);
        } else if (auto *w = qobject_cast<QWidget *>(o)) {
            // A tab widget shows and hides its pages itself as the current tab changes, so the tab
            // is hidden instead of the page.
            if (QTabWidget *tabs = TabWidgetOfPage(w))
                tabs->setTabVisible(tabs->indexOf(w), show);
            else
                w->setVisible(show);
        }
    }
}

// Nothing is deleted: the actions are hidden and disabled, so pointers to them stay valid.
void DeleteMenuItems(const QList<QAction *> &items)
{
    for (QAction *item : items) {
        if (item) {
            item->setVisible(false);
            item->setEnabled(false);
        }
    }
}

void ClearComponents(const QList<QObject *> &components)
{
    for (QObject *o : components) {
        if (o)
            ClearOne(o);
    }
}

// Walks up from the control and activates each page on the way, so nested tabs open from the
// inside out. It stops at the window, which is not raised, and returns false for a null control.
bool ComponentBringToFront(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget()) {
        if (w->isWindow())
            return true;
        if (QTabWidget *tabs = TabWidgetOfPage(w))
            tabs->setCurrentWidget(w);
        else if (auto *page = qobject_cast<TNxTabSheet *>(w); page && page->PageControl())
            page->PageControl()->SetActivePage(page);
    }
    return false;
}

// The nearest page or window above the control decides. A page counts when it is enabled and its
// tab or page is set visible, even if another page is in front. isEnabled already takes the
// parents into account.
bool ComponentCanFocus(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget()) {
        if (w->isWindow())
            return w->isVisible() && w->isEnabled();
        if (IsSmartControl(w) && !(w->isVisible() && w->isEnabled()))
            return false;
        if (QTabWidget *tabs = TabWidgetOfPage(w))
            return tabs->isTabVisible(tabs->indexOf(w)) && w->isEnabled();
        if (auto *page = qobject_cast<TNxTabSheet *>(w))
            return page->PageVisible() && w->isEnabled();
    }
    return false;
}

namespace {

void Split(QWidget *container, bool horizontal)
{
    // Resizing a child can trigger a handler that calls Split again. The flag is shared by all
    // containers, so such a nested call does nothing, even for another container.
    static bool splitting = false;
    if (splitting || !container)
        return;
    splitting = true;
    const QList<QWidget *> children = ChildWidgets(container);
    if (children.size() > 1) {
        int visible = 0;
        // isVisibleTo ignores whether the container itself is on screen, so the split also works
        // before it is shown.
        for (QWidget *child : children)
            visible += child->isVisibleTo(container) ? 1 : 0;
        // Hidden children do not reduce the share, and qMax avoids a division by zero when none is
        // visible. Whole pixels are used: a width of 100 with three visible children gives 33 each
        // and leaves one over.
        const int share = (horizontal ? container->contentsRect().width() : container->height()) / qMax(1, visible);
        // Children docked with margins give their margins up from the share.
        const auto *dock = qobject_cast<const TAlignLayout *>(container->layout());
        for (QWidget *child : children) {
            TMargins m;
            if (dock && dock->AlignWithMargins(child))
                m = dock->ControlMargins(child);
            // Only the size along the split changes; positions are not set here. A share of 33
            // with margins of 3 on both sides leaves 27, and margins larger than the share give 0.
            if (horizontal)
                child->resize(qMax(0, share - m.Left - m.Right), child->height());
            else
                child->resize(child->width(), qMax(0, share - m.Top - m.Bottom));
        }
    }
    splitting = false;
}

} // namespace

void SplitHorizontal(QWidget *container) { Split(container, true); }

void SplitVertical(QWidget *container) { Split(container, false); }

QString ComponentStateToStr(TComponentState state)
{
    // clang-format off
    static const std::pair<TComponentStateFlag, const char *> names[] = {
        {csLoading, "csLoading"},     {csReading, "csReading"},   {csWriting, "csWriting"},
        {csDestroying, "csDestroying"}, {csDesigning, "csDesigning"}, {csAncestor, "csAncestor"},
        {csUpdating, "csUpdating"},   {csFixups, "csFixups"},     {csFreeNotification, "csFreeNotification"},
        {csInline, "csInline"},       {csDesignInstance, "csDesignInstance"},
    };
    // clang-format on
    QStringList set;
    // Names appear in table order, joined by commas; a state without flags gives an empty string.
    for (const auto &[flag, name] : names)
        if (state & flag)
            set << QString::fromLatin1(name);
    return set.join(QLatin1Char(','));
}

QString ComponentPath(const QObject *component)
{
    QStringList names;
    // Walks from the component up to its root and prepends each name, so the root comes first. A
    // null component gives an empty path.
    for (const QObject *o = component; o; o = o->parent())
        names.prepend(o->objectName().isEmpty() ? QStringLiteral("<Empty>") : o->objectName());
    return names.join(QLatin1Char('.'));
}

QTreeWidgetItem *AddListItem(QTreeWidget *items, const QString &caption, const QList<QVariant> &values, int imageIndex,
                             void *data)
{
    // Passing the tree to the constructor adds the item to it, and the tree then owns the item.
    auto *item = new QTreeWidgetItem(items);
    item->setText(0, caption);
    // The pointer is stored as a plain integer, so the item does not own what it points to; the
    // caller has to keep that alive while it is in use.
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(data)));
    item->setData(0, Qt::UserRole + 1, imageIndex);
    int column = 1;
    for (const QVariant &value : values) {
        QString text;
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: text = QString::number(value.toLongLong()); break;
        case QMetaType::Bool: text = SmartUtils::BoolToStr(value.toBool()); break;
        case QMetaType::QChar:
        case QMetaType::QString:
        case QMetaType::QByteArray: text = value.toString(); break;
        default: continue; // other kinds of values add no column
        }
        // The column advances only for values that were written. For 5, the double 1.5 and "x",
        // the double is skipped, so 5 lands in column 1 and "x" in column 2.
        item->setText(column++, text);
    }
    return item;
}

bool SetRedraw(QWidget *control, bool redraw)
{
    if (!control)
        return false;
    // Qt repaints the control when updates are switched back on, so changes made in between appear
    // together.
    control->setUpdatesEnabled(redraw);
    return true;
}
