#pragma once

#include "Kestrane.Tools.Viduzav.Main.FormIntf.h"

#include <QStringList>
#include <QWidget>

class QListWidget;
class QPushButton;
class QStackedWidget;

// The backstage sheet "Exportieren": a PDF of the minutes in a chosen
// design, the tasks to Outlook or to the management product, the minutes
// into the management product as a meeting, and a follow-up meeting. A
// gallery on the left chooses the page; each command works on a copy of
// the window's document.
class TFrameBackstageExport : public QWidget, public IFormPartInterface
{
    Q_OBJECT
public:
    // The pages by the gallery items' tags.
    enum TPage { pgPDF = 0, pgOtherFormat = 1, pgTasks = 2, pgFollowup = 3 };

    explicit TFrameBackstageExport(QWidget *parent = nullptr);
    ~TFrameBackstageExport() override;

    // IFormPartInterface
    void InitPart(IFormMainInterface *owner) override;
    void ShowPart() override {}
    void RegisterChangeHandler(std::function<void()>) override {}

    void CreatePDF();
    void ExportTasksToOutlookClick();
    void ExportTasksToKestrane();
    void ExportMeetingToKestrane();
    void CreateFollowupClick();

    // One database of the management product: its name in links and the
    // name it is shown by.
    struct TDatabase
    {
        QString Name;
        QString Caption;
    };
    // The product's databases from its key in the settings store; false,
    // the user told, when the product is missing, too old or has none, or
    // the user cancelled the choice among several.
    static bool ChooseDatabase(QWidget *owner, TDatabase &database);
    // The oldest version of the product that takes the imports.
    static QString RequiredSuiteVersion() { return QStringLiteral("12.3.960"); }

    int CurrentPage() const;
    QListWidget *bvgcExportKinds = nullptr;
    QStackedWidget *nbExport = nullptr;
    QPushButton *btnCreatePDF = nullptr;
    QPushButton *btnExportTasksOutlook = nullptr;
    QPushButton *btnExportTasksKestrane = nullptr;
    QPushButton *btnExportMeetingKestrane = nullptr;
    QPushButton *btnCreateFollowup = nullptr;

private:
    std::unique_ptr<TMinutesData> DocumentCopy() const;
    void HideBackstage() const;
    // The document must be saved before it leaves the program: a changed
    // one, or one without a file, is saved on the user's Yes. False when it
    // was not saved.
    bool SaveFirst(const QString &question) const;
    // The task transfers' checks: the copy has tasks, and those without an
    // owner go only when the user agrees.
    static bool TasksCanGo(const TMinutesData &document);
    // Opens a link of the product through the desktop.
    void OpenProductLink(const QString &link);

    IFormMainInterface *FOwner = nullptr;
};
