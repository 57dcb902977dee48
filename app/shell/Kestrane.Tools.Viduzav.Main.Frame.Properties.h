#pragma once

#include "Kestrane.Tools.Viduzav.Main.FormIntf.h"

#include <QScrollArea>

#include <memory>

class QLabel;
class TMinutesData;
class TMinutesItemsList;
class TSmartCircularGauge;
class TTaskItemLinkList;

// The counts the statistics page shows, taken in one walk over the entries:
// the non-empty entries of each kind.
struct TMinutesStatistics
{
    int Participants = 0;
    int Headlines1 = 0;
    int Headlines2 = 0;
    int Findings = 0;
    int Decisions = 0;
    int Ideas = 0;
    int Unclear = 0;
    int Tasks = 0;

    static TMinutesStatistics Of(const TMinutesData &document);
};

// The tracked tasks by state; cancelled ones are counted nowhere.
struct TTaskStateStatistics
{
    int NotBegun = 0;
    int InProgress = 0;
    int Overdue = 0;
    int Done = 0;

    static TTaskStateStatistics Of(const TTaskItemLinkList &links);
};

// The backstage sheet "Statistik": the counts of the open document as ring
// gauges, participants and headlines, the entry kinds, and the states of
// the tracked tasks. It counts on a copy of the document of its own.
class TFrameBackstageProperties : public QScrollArea, public IFormPartInterface, public IFormPartUpdateInterface
{
    Q_OBJECT
public:
    explicit TFrameBackstageProperties(QWidget *parent = nullptr);
    ~TFrameBackstageProperties() override;

    // IFormPartInterface
    void InitPart(IFormMainInterface *owner) override { FOwner = owner; }
    void ShowPart() override;
    void RegisterChangeHandler(std::function<void()> handler) override { FOnChange = std::move(handler); }
    // IFormPartUpdateInterface: the task gauges again, while visible.
    void UpdatePart(bool isVisible) override;

    // The update of the whole page, or of its task part only.
    void UpdateStatistics(bool tasksOnly);

    TSmartCircularGauge *gaugeA1, *gaugeA2, *gaugeA3;
    TSmartCircularGauge *gaugeB1, *gaugeB2, *gaugeB3, *gaugeB4;
    TSmartCircularGauge *gaugeC1, *gaugeC2, *gaugeC3, *gaugeC4, *gaugeC5;
    QWidget *pnlTaskState = nullptr;
    // The height the page scrolls over.
    int ScrollRange() const;

private:
    void UpdateTaskStates();

    IFormMainInterface *FOwner = nullptr;
    std::function<void()> FOnChange;
    std::unique_ptr<TMinutesData> FMinutesData;
    QWidget *FContent = nullptr;
};
