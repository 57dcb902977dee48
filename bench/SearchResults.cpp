// The search results list with a thousand hits: filling it, the first
// paint, and bringing the last result into view should stay well inside a
// frame, since rows are measured only as the view needs them and kept.

#include "BenchMain.h"
#include "Kestrane.Tools.Viduzav.Main.SearchResult.h"
#include "Kestrane.UI.SmartController.Lists.h"

#include "SmartSkins.h"
#include "ui/VirtualDrawList.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times a results list inside a real, shown window. The panel builds the form, host control and
// list controller once, and the benchmarks then refill the list or move its selection. They
// repaint the viewport synchronously, so the painting falls within the timed iteration.
struct TResultsPanel
{
    TResultsPanel()
    {
        RegisterSmartControllerExList();
        Skin.Font().Name = QStringLiteral("Tahoma");
        Skin.Font().SetHeight(-11);
        Skin.SetPadding({12, 10, 12, 8});
        Form.resize(320, 600);
        Host = new TSmartControl(&Form);
        Host->setGeometry(0, 0, 320, 600);
        Host->SetPropertiesText(QStringLiteral("List.AutoSelect=false"));
        Host->SetControllerType(QStringLiteral("List.Item.Draw"));
        Form.show();
        QApplication::processEvents();
    }
    // The cast is unchecked: it relies on the constructor having registered the list controller
    // and then selected its type on Host.
    TSmartControllerExList *List() const { return static_cast<TSmartControllerExList *>(Host->Controller()); }
    void Fill(int count)
    {
        // Without this, repeated iterations would pile up rows: 1,000, then 2,000, and so on.
        List()->Clear();
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<TKVListItemResult>();
            item->SetSkinItem(&Skin);
            item->SetText(QStringLiteral("...der Kunde wünscht eine Aufstellung aller offenen Punkte bis Ende %1 "
                                         "und eine Rückmeldung zum Angebot... [WAS?]")
                              .arg(i));
            item->SetCol(2);
            List()->Items().Add(std::move(item));
        }
        List()->Update();
    }

    // Declared before Form and so destroyed after it, since the items in the form's list were
    // given this address.
    TSmartSkinItem Skin;
    QWidget Form;
    TSmartControl *Host = nullptr;
};

void BM_FillAndPaint(benchmark::State &state)
{
    TResultsPanel panel;
    for (auto _ : state) {
        panel.Fill(int(state.range(0)));
        panel.List()->Tree()->viewport()->repaint();
    }
}

void BM_ShowLastResult(benchmark::State &state)
{
    TResultsPanel panel;
    panel.Fill(int(state.range(0)));
    TVirtualDrawList *view = panel.List()->Tree();
    for (auto _ : state) {
        // With 1,000 hits this goes to 999 and then back to 0, so the next iteration has to move
        // again. Each reported time therefore covers two jumps and two paints.
        panel.List()->SetAsID(int(state.range(0)) - 1);
        view->viewport()->repaint();
        panel.List()->SetAsID(0);
        view->viewport()->repaint();
    }
}

} // namespace

BENCHMARK(BM_FillAndPaint)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowLastResult)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunOffscreenBenchmarks<QApplication>(argc, argv); }
