#pragma once

// The dialog that asks for the name of a new, imported, copied or renamed
// print design and for the design it is based on, and the one rule by which
// a design's name becomes its file.

#include "KV.Forms.Templates.Dialog.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

// What the dialog is asked for: a new design (base selectable, the Standard
// design preselected), an import or a copy or rename (base fixed to the given
// design), or a choice with the given design preselected.
enum TDesignAddMode { dmAdd = 0, dmImport = 1, dmCopyOrRename = 2, dmSelectBase = 3 };

// The file of a design named name in the folder: the folder joined with the
// name and ".minutes-design". Every command that makes a design file names
// it so, so that no two ways of naming can meet on another design's file.
QString DesignFileOfName(const QString &folder, const QString &name);
// Why the trimmed name cannot name a new design in the folder, or empty when
// it can: a forbidden character, an empty name, "." or "..", or a design of
// that name already there.
QString DesignNameProblem(const QString &folder, const QString &name);

class TFormDesignAdd : public TKVFormDialogTemplate
{
    Q_OBJECT
public:
    explicit TFormDesignAdd(QWidget *owner);
    ~TFormDesignAdd() override;

    // The choices before the dialog is shown.
    void SetUp(const QString &title, const QString &path, int mode, int designID, const QString &name);
    // The selected base design's ID, -1 without one.
    int DesignID() const;
    QString DesignName() const;

    QComboBox *cbxBase = nullptr;
    QLineEdit *edName = nullptr;

    void UpdateControls() override;
    bool CanStore() override;

protected:
    void PrepareDialog() override;

private:
    int FMode = dmAdd;
    QString FPath;
    int FDesignID = -1;
};

// Shows the dialog titled title; on OK name is the trimmed name and designID
// the chosen base design's ID, and it gives true.
bool ExecuteDesignAdd(QWidget *owner, const QString &title, const QString &path, int mode, int &designID,
                      QString &name);
