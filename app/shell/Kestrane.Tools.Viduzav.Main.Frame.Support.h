#pragma once

#include "Kestrane.Tools.Viduzav.Main.FormIntf.h"

#include <QScrollArea>

class QPushButton;
class QLabel;

// The backstage sheet "Support": recommend the program by mail, the product
// web site, the update check, the version information, the remote-support
// page, the system analysis and the tutor. The remote support and the
// analysis are offered only while Shift is held as the page is shown.
class TFrameBackstageSupport : public QScrollArea, public IFormPartInterface
{
    Q_OBJECT
public:
    explicit TFrameBackstageSupport(QWidget *parent = nullptr);

    // IFormPartInterface
    void InitPart(IFormMainInterface *owner) override { FOwner = owner; }
    void ShowPart() override;
    void RegisterChangeHandler(std::function<void()>) override {}

    // The remote-support and analysis rows shown or hidden.
    void ShowExpertRows(bool visible);

    void Recommend();
    void OpenWebsite();
    void CheckForUpdates();
    void ShowVersionInformation();
    void OpenRemoteSupport();
    void RunSystemAnalysis();
    void ShowTutor();

    QPushButton *btnRecommend, *btnWebsite, *btnUpdate, *btnVersion, *btnRemote, *btnAnalyze, *btnTutor;

    // The address of the change log beside the program.
    static QString ChangeLogAddress();

private:
    // A button and its bullet lines; returns the row that holds them.
    QWidget *AddRow(const QString &caption, const QStringList &lines, QPushButton *&button);
    template<typename F>
    void Guarded(F &&handler);

    IFormMainInterface *FOwner = nullptr;
    QWidget *FContent = nullptr;
    QWidget *FRemoteRow = nullptr;
    QWidget *FAnalyzeRow = nullptr;
};
