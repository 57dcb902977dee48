/*
 * Counts the participants, entries and task states of the meeting and shows them on rows of
 * circular gauges. Every refresh goes through UpdateStatistics, which first has the owner store
 * its data into FMinutesData and then counts from there. ShowPart refreshes all gauges, while
 * UpdatePart refreshes only the task states, and only while the sheet is visible. The task panel
 * appears only when the owner supplies task links, and the height of the scrolled content changes
 * with it.
 */
#include "Kestrane.Tools.Viduzav.Main.Frame.Properties.h"

#include "GnuGetTextEx.h"
#include "Kestrane.Tools.Viduzav.Backstage.OpenSave.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Pendral.VCL.CircularGauges.h"
#include "SmartUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int GaugeWidth = 161;
constexpr int GaugeHeight = 150;
// Minimum heights of the content without and with the task panel. That panel takes 21 + 4 + 150 +
// 8 = 183 pixels for heading, spacing, gauges and bottom margin, which the difference of 210
// covers. A change to the gauge height or to the panel's margins affects both values.
constexpr int RangeWithoutTasks = 420;
constexpr int RangeWithTasks = 630;

// A group panel: its heading and a row of gauges.
QWidget *GroupPanel(const QString &caption, QWidget *parent, QHBoxLayout *&row)
{
    // The row is handed back through the reference parameter and belongs to the panel's layout.
    // Each call overwrites the caller's pointer, so a row must be filled before the next panel is
    // made.
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(4);
    auto *heading = new QLabel(caption, panel);
    heading->setFixedHeight(21);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(15);
    heading->setFont(font);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, QColor(43, 87, 154));
    heading->setPalette(palette);
    layout->addWidget(heading);
    row = new QHBoxLayout;
    row->setSpacing(0);
    layout->addLayout(row);
    return panel;
}

TSmartCircularGauge *Gauge(QHBoxLayout *row, TColor arc, int arcWidth)
{
    // Created without a parent; adding it to the row, which already sits in a panel's layout,
    // makes the panel its owner.
    auto *gauge = new TSmartCircularGauge;
    gauge->setFixedSize(GaugeWidth, GaugeHeight);
    gauge->SetColor(clWhite);
    TPen ring;
    ring.Color = RGB(238, 238, 238);
    ring.Width = 12;
    gauge->SetCircularPen(ring);
    TPen value;
    value.Color = arc;
    value.Width = arcWidth;
    gauge->SetValuePen(value);
    TFont valueFont = gauge->ValueFont();
    valueFont.Name = QStringLiteral("Arial");
    valueFont.SetHeight(-56);
    gauge->SetValueFont(valueFont);
    TFont captionFont = gauge->Font();
    captionFont.SetHeight(-13);
    gauge->SetFont(captionFont);
    row->addWidget(gauge);
    return gauge;
}

void Show(TSmartCircularGauge *gauge, int maximum, int value, const QString &caption)
{
    // The maximum first: a value above it is not taken.
    gauge->SetValueMax(maximum);
    gauge->SetValue(value);
    gauge->SetCaption(caption);
}

} // namespace

// Counts by the one-character kind of each entry. Kinds not listed in the switch are passed over,
// so the counts may add up to less than the number of entries.
TMinutesStatistics TMinutesStatistics::Of(const TMinutesData &document)
{
    TMinutesStatistics counts;
    counts.Participants = document.Contacts()->Count();
    const TMinutesItemsList *items = document.Items();
    for (int i = 0, n = items->Count(); i < n; ++i) {
        const TMinutesItem *item = items->Items(i);
        const QString &kind = item->Kind();
        // The length test also protects at(0) below from an empty kind. Entries without content
        // are not counted, so a blank line does not move a gauge.
        if (kind.size() != 1 || item->IsEmpty())
            continue;
        switch (kind.at(0).unicode()) {
        case u'1': ++counts.Headlines1; break;
        case u'2': ++counts.Headlines2; break;
        case u'F': ++counts.Findings; break;
        case u'B': ++counts.Decisions; break;
        case u'I': ++counts.Ideas; break;
        case u'?': ++counts.Unclear; break;
        case u'A': ++counts.Tasks; break;
        default: break;
        }
    }
    return counts;
}

// Overdue is counted on top of the state, so the four numbers can exceed the number of links: one
// not begun, one in progress and overdue, and one done give 1, 1, 1 and 1 overdue, four in all
// from three links.
TTaskStateStatistics TTaskStateStatistics::Of(const TTaskItemLinkList &links)
{
    TTaskStateStatistics counts;
    for (int i = 0; i < links.Count(); ++i) {
        const TTaskItemLink *link = links.Items(i);
        switch (link->State()) {
        case tisNotDone: ++counts.NotBegun; break;
        case tisInProgress: ++counts.InProgress; break;
        case tisDone: ++counts.Done; break;
        // Cancelled tasks have no gauge and raise none of the three state counts.
        case tisCanceled: break;
        }
        // A finished task no longer counts as overdue, whatever OverDue() says.
        if (link->OverDue() && link->State() != tisDone)
            ++counts.Overdue;
    }
    return counts;
}

// Builds the three panels from top to bottom, reusing one row pointer: each GroupPanel call sets
// it, and the Gauge calls after it fill that row. The page starts without the task panel and with
// the lower height, matching the state before any links are known.
TFrameBackstageProperties::TFrameBackstageProperties(QWidget *parent)
    : QScrollArea(parent)
    , FMinutesData(std::make_unique<TMinutesData>())
{
    setObjectName(QStringLiteral("FrameBackstageProperties"));
    QVBoxLayout *layout = BackstageScrollPage(this, 8);
    // The page widget inside the scroll area; its minimum height decides how far the sheet can
    // scroll.
    FContent = layout->parentWidget();
    const TColor blue = RGB(96, 168, 225);
    QHBoxLayout *row = nullptr;
    layout->addWidget(GroupPanel(Translate(QStringLiteral("Besprechung")), FContent, row));
    gaugeA1 = Gauge(row, blue, 12);
    gaugeA2 = Gauge(row, blue, 12);
    gaugeA3 = Gauge(row, blue, 12);
    row->addStretch(1);
    layout->addWidget(GroupPanel(Translate(QStringLiteral("Einträge")), FContent, row));
    gaugeB1 = Gauge(row, blue, 10);
    gaugeB2 = Gauge(row, blue, 10);
    gaugeB3 = Gauge(row, blue, 10);
    gaugeB4 = Gauge(row, blue, 10);
    gaugeC1 = Gauge(row, blue, 10);
    row->addStretch(1);
    pnlTaskState = GroupPanel(Translate(QStringLiteral("Aufgabenstatus")), FContent, row);
    layout->addWidget(pnlTaskState);
    gaugeC2 = Gauge(row, RGB(255, 128, 0), 12);
    gaugeC3 = Gauge(row, clYellow, 12);
    gaugeC4 = Gauge(row, clRed, 12);
    gaugeC5 = Gauge(row, RGB(181, 230, 29), 12);
    row->addStretch(1);
    layout->addStretch(1);
    pnlTaskState->hide();
    FContent->setMinimumHeight(RangeWithoutTasks);
}

TFrameBackstageProperties::~TFrameBackstageProperties() = default;

// Either 420 or 630, depending on whether the last refresh found task links.
int TFrameBackstageProperties::ScrollRange() const { return FContent->minimumHeight(); }

void TFrameBackstageProperties::ShowPart()
{
    verticalScrollBar()->setValue(0);
    UpdateStatistics(false);
}

// A hidden sheet skips the update and loses nothing by it, since ShowPart counts everything anew.
void TFrameBackstageProperties::UpdatePart(bool isVisible)
{
    if (isVisible)
        UpdateStatistics(true);
}

void TFrameBackstageProperties::UpdateStatistics(bool tasksOnly)
{
    // Has to come before any counting, as all numbers are read from FMinutesData. Without an owner
    // its previous content is counted, which at first is an empty document.
    if (FOwner)
        FOwner->StoreMinutesData(FMinutesData.get());
    // Hidden on each refresh; UpdateTaskStates shows it again if there are links.
    pnlTaskState->hide();
    if (!tasksOnly) {
        const TMinutesStatistics counts = TMinutesStatistics::Of(*FMinutesData);
        TSmartCircularGauge *const grown[] = {gaugeA1, gaugeA2, gaugeA3, gaugeB1, gaugeB2, gaugeB3, gaugeB4, gaugeC1};
        // The gauges are all set back to 0 before their new values are given, and are started
        // together only after the last one has its value.
        for (TSmartCircularGauge *gauge : grown)
            gauge->PrepareAnimation(0);
        // The scale lies two above the count, so the ring is never quite full: 6 participants show
        // as 6 of 8, none as 0 of 2.
        Show(gaugeA1, counts.Participants + 2, counts.Participants,
             SmartUtils::CountToStr(counts.Participants, Translate(QStringLiteral("Teilnehmer|Teilnehmer"))));
        // Both headline gauges share one scale so that their arcs can be compared: with 3 and 5
        // headlines it is 7.
        const int headlineScale = qMax(counts.Headlines1, counts.Headlines2) + 2;
        auto kindCaption = [](int count, QLatin1String kind) {
            return SmartUtils::CountToStr(count, KindToPluralText(kind));
        };
        Show(gaugeA2, headlineScale, counts.Headlines1, kindCaption(counts.Headlines1, ikHeadline1));
        Show(gaugeA3, headlineScale, counts.Headlines2, kindCaption(counts.Headlines2, ikHeadline2));
        // The sum of the five kinds, without headlines, so each gauge shows its share: 2 findings,
        // 1 decision and 5 tasks give a scale of 8, and the task gauge stands at 5 of 8.
        const int itemScale = counts.Findings + counts.Decisions + counts.Ideas + counts.Unclear + counts.Tasks;
        Show(gaugeB1, itemScale, counts.Findings, kindCaption(counts.Findings, ikFinding));
        Show(gaugeB2, itemScale, counts.Decisions, kindCaption(counts.Decisions, ikDecision));
        Show(gaugeB3, itemScale, counts.Ideas, kindCaption(counts.Ideas, ikIdea));
        Show(gaugeB4, itemScale, counts.Unclear, kindCaption(counts.Unclear, ikUnclear));
        Show(gaugeC1, itemScale, counts.Tasks, kindCaption(counts.Tasks, ikTask));
        for (TSmartCircularGauge *gauge : grown)
            gauge->StartAnimation();
    }
    UpdateTaskStates();
}

// Relies on UpdateStatistics having refreshed FMinutesData and hidden the panel; it only ever
// shows the panel.
void TFrameBackstageProperties::UpdateTaskStates()
{
    // The scale comes from the task entries in the document, not from the number of links, and is
    // kept from falling below 0.
    const int taskScale = qMax(0, FMinutesData->Items()->CountOf(ikTask));
    // A local list that the owner fills. Without an owner it stays empty and the sheet is shown
    // without the task panel.
    TTaskItemLinkList links;
    if (FOwner)
        FOwner->DuplicateTaskTrackingList(&links);
    TSmartCircularGauge *const states[] = {gaugeC2, gaugeC3, gaugeC4, gaugeC5};
    for (TSmartCircularGauge *gauge : states)
        gauge->PrepareAnimation(0);
    if (links.Count() == 0) {
        // Returns to the lower height in case an earlier refresh had made room for the panel.
        FContent->setMinimumHeight(RangeWithoutTasks);
        return;
    }
    // Any link is enough to show the panel, even if it is a cancelled one that none of the state
    // gauges counts.
    FContent->setMinimumHeight(RangeWithTasks);
    pnlTaskState->show();
    const TTaskStateStatistics counts = TTaskStateStatistics::Of(links);
    Show(gaugeC2, taskScale, counts.NotBegun, Translate(QStringLiteral("Nicht begonnen")));
    Show(gaugeC3, taskScale, counts.InProgress, Translate(QStringLiteral("In Bearbeitung")));
    Show(gaugeC4, taskScale, counts.Overdue, Translate(QStringLiteral("Überfällig")));
    Show(gaugeC5, taskScale, counts.Done, Translate(QStringLiteral("Erledigt")));
    for (TSmartCircularGauge *gauge : states)
        gauge->StartAnimation();
}
