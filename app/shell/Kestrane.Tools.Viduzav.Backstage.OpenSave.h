#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QStackedWidget;
class QToolButton;
class QWidget;
class TBackstageGallery;
class TBackstageTabSheet;

// A backstage sheet's heading: the caption, translated, in a larger font.
QLabel *BackstageHeading(const QString &caption, QWidget *parent);
// The white page of a backstage sheet that scrolls: it fills the area, and
// its column of parts (a vertical layout with the sheets' margins) is
// returned.
QVBoxLayout *BackstageScrollPage(QScrollArea *area, int spacing);

// The backstage view's open and save-as sheets. Both show one location
// panel, which moves onto the sheet that becomes active: the locations
// (the recent documents, only on the open sheet, and "Computer") and the
// notebook they choose a page of, the recent documents (page 0) or the
// folders (page 1: the current folder, the recent folders and the browse
// button). The three galleries are filled by the recent-documents lists;
// each item's Data holds its full path. What a click does is the window's.
class TBackstageOpenSaveSheets : public QObject
{
    Q_OBJECT
public:
    TBackstageOpenSaveSheets(TBackstageTabSheet *openSheet, TBackstageTabSheet *saveAsSheet, QObject *parent);
    ~TBackstageOpenSaveSheets() override;

    TBackstageGallery *RecentDocuments() const { return bvgcRecentDocuments; }
    TBackstageGallery *CurrentFolder() const { return bvgcCurrentFolder; }
    TBackstageGallery *RecentPaths() const { return bvgcRecentPaths; }

    // Puts the location panel on the open or the save-as sheet. The recent
    // documents are a location only on the open sheet; "Computer" is checked
    // where they are not, or when it was checked before.
    void ShowOn(TBackstageTabSheet *sheet);
    TBackstageTabSheet *Sheet() const { return FSheet; }
    // The current folder's pane is there only when its gallery has groups.
    void UpdateCurrentFolderPane();

    bool RecentDocumentsChecked() const;
    void CheckLocation(bool recentDocuments);
    // The notebook's page: 0 the recent documents, 1 the folders.
    int NotebookPage() const;
    QWidget *LocationPanel() const { return FLocationPanel; }
    QWidget *RecentDocumentsGroup() const { return grpRecentDocuments; }
    QWidget *CurrentFolderPane() const { return FCurrentFolderPane; }
    QToolButton *BrowseButton() const { return btnBrowse; }

    // A recent document, a folder of either folder gallery, and the browse
    // button were clicked.
    std::function<void(const QString &fileName)> OnRecentDocumentClick;
    std::function<void(const QString &folder)> OnFolderClick;
    std::function<void()> OnBrowseClick;

private:
    void LocationClick();
    void ConnectGallery(TBackstageGallery *gallery, const std::function<void(const QString &)> *handler);

    TBackstageTabSheet *FOpenSheet;
    TBackstageTabSheet *FSaveAsSheet;
    TBackstageTabSheet *FSheet = nullptr;
    QWidget *FLocationPanel = nullptr;
    QWidget *grpRecentDocuments = nullptr;
    QToolButton *bvlRecentDocuments = nullptr;
    QToolButton *bvlComputer = nullptr;
    QButtonGroup *FLocations = nullptr;
    QStackedWidget *nbOpen = nullptr;
    TBackstageGallery *bvgcRecentDocuments = nullptr;
    QWidget *FCurrentFolderPane = nullptr;
    TBackstageGallery *bvgcCurrentFolder = nullptr;
    TBackstageGallery *bvgcRecentPaths = nullptr;
    QToolButton *btnBrowse = nullptr;
};
