#pragma once

// The design manager: the user's own design files and the default designs,
// with the commands that add, edit, rename, delete, preview, import, export
// and copy them.

#include "KV.Forms.Templates.Dialog.h"

#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTabWidget;
class TMinutesData;
class TMinutesDataRenderDesign;

class TFormDesignManager : public TKVFormDialogTemplate
{
    Q_OBJECT
public:
    TFormDesignManager(QWidget *owner, TMinutesData *minutesData, const QString &path);
    ~TFormDesignManager() override;

    // Keeps the folder, takes the setting of the default designs and scans
    // the three lists again, selecting the first line of each.
    void LoadLists();

    void btnAddClick();
    void btnEditClick();
    void btnRenameClick();
    void btnDeleteClick();
    void btnPreviewClick();
    void btnImportClick();
    void btnExportClick();
    void btnCopyClick();
    void btnDefaultPreviewClick();
    void btnDefaultEditClick();
    void btnDefaultResetClick();

    void UpdateControls() override;

    QTabWidget *pcDesigns = nullptr;
    QListWidget *lbxUser = nullptr;
    QListWidget *lbxDefault = nullptr;
    QCheckBox *cbUseDefault = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnRename = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnPreview = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnDefaultPreview = nullptr;
    QPushButton *btnDefaultEdit = nullptr;
    QPushButton *btnDefaultReset = nullptr;
    QPushButton *btnDefaultCopy = nullptr;

private:
    QString SelectedUserFile() const;
    QString SelectedDefaultFile() const;
    // Writes a new design file of the name through write, never over a file
    // that is there, and lists it; a failure is told to the user.
    void SaveNewDesign(const QString &name, const std::function<void(const QString &)> &write);
    // Adds a design file to the user list and its list box and selects it.
    void AddUserDesign(const QString &fileName);
    // A design instance for a file; a file that cannot be read, or names an
    // unknown design, is told to the user and gives none.
    std::unique_ptr<TMinutesDataRenderDesign> DesignOfFile(const QString &fileName);
    // Edits the design of a file and saves it back on OK.
    void EditFile(const QString &fileName);
    void Preview(const QString &fileName);

    QString FPath;
    TMinutesData *FMinutesData;
};

// Loads the lists and shows the manager modally. It has only a close
// button, so it gives false.
bool ExecuteDesignManager(QWidget *owner, TMinutesData *minutesData, const QString &path);
