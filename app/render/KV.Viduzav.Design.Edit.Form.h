#pragma once

// The design editor: a design's parts in a tree, and for the part selected
// the aspects it offers for editing, one panel each.

#include "KV.Forms.Templates.Dialog.h"
#include "rtl/Graphics.h"
#include "rtl/Imaging.h"

#include <QPushButton>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class TGenericDesignPart;
class TMinutesData;
class TMinutesDataRenderDesign;
class TSmartControl;
class TSmartControllerTree;

// A button that shows a colour and lets the user choose another.
class TDesignColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TDesignColorButton(QWidget *parent);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    std::function<void()> OnChange;

private:
    TColor FColor = clBlack;
};

class TFormDesignEdit : public TKVFormDialogTemplate
{
    Q_OBJECT
public:
    TFormDesignEdit(QWidget *owner, TMinutesData *minutesData, TMinutesDataRenderDesign *design);
    ~TFormDesignEdit() override;

    // The part being edited, and a jump to the part of a name.
    TGenericDesignPart *SelectedPart() const { return FSelectedPart; }
    bool SelectPart(const QString &name);
    TSmartControllerTree *PartTree() const;
    // The panel of an aspect by its name ("Font", "Color", ...), and whether
    // it is shown for the selected part.
    QWidget *AspectPanel(const QString &name) const;
    bool AspectShown(const QString &name) const;

    // Opens the font dialog; the chosen font becomes the example's.
    void ChangeFont();
    // Stores the selected part and shows the design in the preview window.
    void ShowPreview();
    // Answers the font dialog in its stead when set (tests).
    std::function<bool(TFont &font)> OnChooseFont;

    void UpdateControls() override;
    bool StoreValues() override;

    QCheckBox *cbVisible = nullptr;
    QLineEdit *edText = nullptr;
    QLabel *lblList = nullptr;
    QComboBox *cbxList = nullptr;
    QLabel *imgPicture = nullptr;
    QPushButton *btnPictureLoad = nullptr;
    QPushButton *btnPictureSave = nullptr;
    QPushButton *btnPictureClear = nullptr;
    QLabel *lblFontExample = nullptr;
    QPushButton *btnFont = nullptr;
    TDesignColorButton *btnFontColor = nullptr;
    QSpinBox *edHeight = nullptr;
    QSpinBox *edWidth = nullptr;
    TDesignColorButton *btnColor = nullptr;
    TDesignColorButton *btnBackground = nullptr;
    QCheckBox *cbNoBackground = nullptr;
    QCheckBox *cbBorders[6] = {};
    TDesignColorButton *btnBorderColor = nullptr;
    QSpinBox *edBorderWidth = nullptr;
    QSpinBox *edSeparator = nullptr;
    QSpinBox *edMargins[4] = {};
    QSpinBox *edPadding[4] = {};
    QComboBox *cbxAlignment = nullptr;
    QComboBox *cbxVerticalAlignment = nullptr;
    QCheckBox *cbPageBreak = nullptr;
    QLabel *lblNothing = nullptr;
    QPushButton *btnPreview = nullptr;

protected:
    void PrepareDialog() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *AddPanel(const QString &name, const QString &caption, QWidget *content);
    void PartSelected();
    void LoadPart(const TGenericDesignPart *part);
    void StorePart(TGenericDesignPart *part) const;
    void ShowFont(const TFont &font);
    void ShowPicture();

    TSmartControl *FTreeHost = nullptr;
    QWidget *FPanels = nullptr;
    QScrollArea *FScroll = nullptr;
    std::map<QString, QWidget *> FPanelOf;
    std::vector<QWidget *> FPanelOrder;

    TMinutesData *FMinutesData;
    TGenericDesignPart *FSelectedPart = nullptr;
    TMinutesDataRenderDesign *FDesignTemplate;
    int FDesignID = -1;
    // True until the part tree is built; spelled as it always was.
    bool FInitialiazing = true;
    TFont FExampleFont;
    TPicture FPicture;
};

// When the design's template has parts, shows the editor titled with the
// caption and gives true on OK; a template without parts is told to the user
// and gives true.
bool ExecuteDesignEdit(QWidget *owner, const QString &caption, TMinutesData *minutesData,
                       TMinutesDataRenderDesign *design);
