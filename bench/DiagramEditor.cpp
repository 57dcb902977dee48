// Painting the diagram editor's viewport over diagrams of 100 and 2,000
// shapes (each with a routed connector) at three zoom levels, and dragging a
// shape with 20 connectors across a diagram of 2,000: each drag step moves
// the shape, routes its connectors again and repaints the viewport. After
// the run: the paint at 2,000 shapes against the paint at 100, per zoom.
#include "BenchTimeReporter.h"
#include "SmartDrawEditor.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Shapes on a grid 240 by 180 page units apart, each linked to its right
// neighbour; the viewport shows the same top-left corner whatever the count.
std::unique_ptr<TDrawEditor> MakeEditor(int shapes, int zoom)
{
    auto editor = std::make_unique<TDrawEditor>();
    editor->resize(800, 600);
    editor->SetEditorMode(emEditing);
    const int columns = int(std::ceil(std::sqrt(double(shapes))));
    editor->Page().SetWidth(columns * 240);
    editor->Page().SetHeight((shapes / columns + 1) * 180);
    editor->Grid().SetVisible(true);
    TShapeList *list = editor->Shapes();
    for (int i = 0; i < shapes; ++i) {
        TShape *shape = list->Add<TRectangleShape>();
        shape->SetAsBounds({(i % columns) * 240 + 20, (i / columns) * 180 + 20, 140, 80});
        shape->SetText(QStringLiteral("Schritt %1 der Besprechung").arg(i));
    }
    for (int i = 0; i + 1 < shapes; ++i) {
        TConnector *c = TConnector::Connect(std::make_unique<TAutoConnector>(list), list->Shapes(i), ahRight,
                                            list->Shapes(i + 1), ahLeft);
        c->RecalcPoints();
    }
    editor->SetZoom(zoom);
    editor->show();
    return editor;
}

// Paints the viewport as the window system would have it painted.
void PaintViewport(TDrawEditor &editor, QImage &image) { editor.viewport()->render(&image); }

void BM_PaintViewport(benchmark::State &state)
{
    auto editor = MakeEditor(int(state.range(0)), int(state.range(1)));
    QImage image(editor->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        PaintViewport(*editor, image);
}
// Weighed by the fastest of several runs, as the machine may be busy.
BENCHMARK(BM_PaintViewport)
    ->ArgsProduct({{100, 2000}, {50, 100, 200}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", FastestOf)
    ->ReportAggregatesOnly(true);

void Mouse(TDrawEditor &editor, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, editor.viewport()->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &event);
}

void BM_DragStep(benchmark::State &state)
{
    auto editor = MakeEditor(2000, 100);
    TShapeList *list = editor->Shapes();
    TShape *dragged = list->Shapes(list->Count() / 2);
    dragged->SetAsBounds({300, 220, 140, 80});
    const TAnchorHandle sides[] = {ahTop, ahRight, ahBottom, ahLeft};
    for (int i = 0; i < 20; ++i) {
        TShape *other = list->Shapes(i * 3 % 50);
        TConnector *c = i % 2 ? TConnector::Connect(std::make_unique<TAutoConnector>(list), dragged, sides[i % 4],
                                                    other, sides[(i + 1) % 4])
                              : TConnector::Connect(std::make_unique<TAutoConnector>(list), other, sides[i % 4],
                                                    dragged, sides[(i + 2) % 4]);
        c->RecalcPoints();
    }
    QImage image(editor->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    PaintViewport(*editor, image);
    Mouse(*editor, QEvent::MouseButtonPress, QPoint(370, 260));
    int step = 0;
    for (auto _ : state) {
        // Back and forth across the viewport, one pixel a step.
        const int x = 370 + (step % 400 < 200 ? step % 200 : 200 - step % 200);
        ++step;
        Mouse(*editor, QEvent::MouseMove, QPoint(x, 260 + x % 40));
        PaintViewport(*editor, image);
    }
    Mouse(*editor, QEvent::MouseButtonRelease, QPoint(370, 260));
    if (dragged->X() == 300 && dragged->Y() == 220)
        state.SkipWithError("the shape did not move");
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TFastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (int zoom : {50, 100, 200}) {
        const double small = reporter.Fastest["BM_PaintViewport/100/" + std::to_string(zoom)];
        const double large = reporter.Fastest["BM_PaintViewport/2000/" + std::to_string(zoom)];
        if (small > 0 && large > 0)
            std::printf("zoom %d: viewport paint %.3f ms at 100 shapes, %.3f ms at 2,000: ratio %.2f\n", zoom,
                        small * 1e3, large * 1e3, large / small);
    }
    if (const double drag = reporter.Times["BM_DragStep"]; drag > 0)
        std::printf("drag step with 20 connectors among 2,000 shapes: %.3f ms (a frame is 16.7 ms)\n", drag * 1e3);
    return 0;
}
