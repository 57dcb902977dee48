#pragma once

#include "KVPlatformGlobal.h"
#include "OutlookAutomation.h"
#include "OutlookItemStore.h"

#include <QString>

#include <memory>

// The task program of the desktop: a folder of iCalendar files, one task a
// file, as other task programs keep and read them. A file that is no
// task of the program (damaged, another program's, without its GUID or with
// one that is not a GUID) is passed over with a line in the debug output,
// and nothing in the folder is written by a read.
class KVPLATFORM_EXPORT TOutlookTaskFolderStore : public IOutlookItemStore
{
public:
    explicit TOutlookTaskFolderStore(QString folder);
    ~TOutlookTaskFolderStore() override;

    const QString &Folder() const { return FFolder; }
    // The full name of a task's file; raises for an id that names no file
    // of the folder.
    QString FileOf(const QString &id) const;

    bool FindFolderProperty(const QString &name) override;
    void AddFolderProperty(const QString &name) override;
    bool FindTask(const TOutlookPropertyFilter &filter, TOutlookTaskRecord &task) override;
    void SaveTask(TOutlookTaskRecord &task) override;
    void SendTask(TOutlookTaskRecord &task) override;
    void DeleteTask(const QString &id) override;
    void DisplayTask(const QString &id) override;
    void DisplayMail(const TOutlookMailRecord &mail) override;

private:
    struct TScan;
    // The tasks of the folder as last read, so that looking up every entry
    // of a document reads each file once: the folder is listed again when
    // a file was added, removed or replaced since, and then only changed
    // files are read. A file rewritten in place is seen by the next store
    // (each opening makes one).
    const TScan &Scanned();

    QString FFolder;
    std::unique_ptr<TScan> FScan;
};

class KVPLATFORM_EXPORT TOutlookTaskFolderBackend : public IOutlookBackend
{
public:
    // Creates the folder when it is missing; raises EOleException when it
    // cannot be created or read, as when no task program is there.
    std::unique_ptr<IOutlookApplication> Open() override;
};

namespace OutlookTaskFolder {

// The task folder: the setting "OutlookTaskFolder" of the program's options,
// else "Kestrane/Viduzav/Tasks" in the user's data folder; with a trailing
// "/".
KVPLATFORM_EXPORT QString FolderPath();
// A folder named by a value of the program's options, else the given
// folder below the user's data folder; with a trailing "/".
KVPLATFORM_EXPORT QString OptionFolder(const QString &valueName, const QString &dataSubFolder);
// Writes a file that only the user can read, whole or not at all; raises
// EOleException when that fails.
KVPLATFORM_EXPORT void WriteUserFile(const QString &fileName, const QByteArray &bytes);
// Creates every missing level of the folder for the user alone (mode 0700)
// and checks that it can be read; false when either fails.
KVPLATFORM_EXPORT bool MakeReadableFolder(const QString &folder);

} // namespace OutlookTaskFolder
