#pragma once

#include "LocUtils.h"

#include "rtl/Types.h"

#include <QString>

class QLabel;
class QPushButton;
class THeaderControl;
class TContactInfoItem;
class TContactRecommendations;
class TPopupMenu;
class TSmartGrid;
class TSmartSkinItem;

// Shows the owner editor modally on the persons of an owner text; they are
// changed only on OK, which the result tells.
bool ExecuteOwnerEdit(QWidget *owner, TContactRecommendations &recommendations);

// The persons of one owner text as a table of initials, name, address and
// company, always in edit mode.
class TFormMinutesTaskManagementOwnerEdit : public TLocForm
{
    Q_OBJECT
public:
    enum TColumn { colIndicator, colKuerzel, colName, colEMail, colCompany, ColumnCount };

    TFormMinutesTaskManagementOwnerEdit(QWidget *owner, TContactRecommendations *recommendations);
    ~TFormMinutesTaskManagementOwnerEdit() override;

    // "Hinzufügen": an empty person, its initials cell in the editor.
    void AddPerson();
    // "Entfernen": the current row in edit mode, else every selected row; an
    // empty person takes the place of the last one.
    void RemovePersons();
    // "&OK": the pending edit is stored and the rows become the persons.
    void StoreValues();

    TSmartGrid *Grid() const { return FGrid; }
    TContactInfoItem *Person(int row) const;
    QString CellText(int row, int col) const;
    QPushButton *btnAdd() const { return FAdd; }
    QPushButton *btnRemove() const { return FRemove; }
    QPushButton *btnOK() const { return FOK; }
    QLabel *Description() const { return lblDescription; }

private:
    void BeforeEditCell(int row, int col, TRect &rect);
    void AfterEditCell(int row, int col);
    void DrawCell(int row, int col, const TRect &rect);

    TContactRecommendations *FRecommendations; // not owned
    QLabel *lblDescription = nullptr;
    THeaderControl *FHeader = nullptr;
    TSmartGrid *FGrid = nullptr;
    TPopupMenu *FMenu = nullptr;
    QPushButton *FAdd = nullptr;
    QPushButton *FRemove = nullptr;
    QPushButton *FOK = nullptr;
    QPushButton *FCancelButton = nullptr;
    TSmartSkinItem *FCellSkin = nullptr;
};
