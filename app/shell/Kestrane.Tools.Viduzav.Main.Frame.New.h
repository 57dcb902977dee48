#pragma once

#include "Kestrane.Tools.Viduzav.Main.FormIntf.h"

#include <QSet>
#include <QWidget>

class QPushButton;
class TBackstageTileGallery;

// The backstage sheet "Neu": blank minutes, a blank audit report, blank
// Scrum minutes, and copies of the documents and templates in the example,
// personal and company template folders, each shown with a preview of its
// first entries. The gallery is filled at the first showing and again
// after the personal folder changed.
class TFrameBackstageNew : public QWidget, public IFormPartInterface
{
    Q_OBJECT
public:
    // The four fixed groups; the company's sub-folder groups follow them.
    enum TGroup {
        dxTemplateGalleryDefault = 0,
        dxTemplateGalleryExamples = 1,
        dxTemplateGalleryPersonal = 2,
        dxTemplateGalleryCompany = 3
    };
    // The company's folders are looked into no deeper than this.
    static constexpr int MaxFolderDepth = 8;

    explicit TFrameBackstageNew(QWidget *parent = nullptr);
    ~TFrameBackstageNew() override;

    // IFormPartInterface
    void InitPart(IFormMainInterface *owner) override;
    void ShowPart() override;
    void RegisterChangeHandler(std::function<void()>) override {}

    void FillGallery();
    // Lets the user choose the personal template folder and fills the
    // gallery again from it.
    void ChooseTemplateFolder();

    // The examples beside the program: "templates/" in its folder.
    QString ExamplesFolder() const { return FExamplesFolder; }
    void SetExamplesFolder(const QString &folder) { FExamplesFolder = folder; }
    bool TemplatesChecked() const { return FTemplatesChecked; }

    TBackstageTileGallery *bvgcTemplates = nullptr;
    QPushButton *btnTemplateFolder = nullptr;

private:
    void ItemClick(int group, int item);
    // The documents and templates of the folder as items of the group.
    void FillGroup(int group, const QString &folder);
    // A group for every sub-folder, labelled with its path below the
    // company folder; linked folders are not followed, and a folder seen
    // already is not entered again.
    void AddSubFolderGroups(const QString &folder, const QString &label, int depth, QSet<QString> &seen);

    IFormMainInterface *FOwner = nullptr;
    bool FTemplatesChecked = false;
    QString FExamplesFolder;
};
