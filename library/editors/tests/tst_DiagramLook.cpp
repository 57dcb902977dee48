// Renders the diagram editor offscreen into a PNG file to be looked at: shapes
// with text, fill, gradient and shadow, routed connectors in every line
// style, a Bezier connector, a selected shape with its handles and a
// selected connector with its segment handles, over a visible grid. The
// file goes to KV_LOOK_DIR (default: the temporary folder's pendral-look).
#include "BezierConnector.h"
#include "SmartDrawEditor.h"

#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

QString LookFile(const QString &name)
{
    const QString dir = qEnvironmentVariable("KV_LOOK_DIR", QDir::tempPath() + QStringLiteral("/pendral-look"));
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

TShape *AddShape(TDrawEditor &editor, const TShapeBounds &bounds, const QString &text)
{
    TShape *shape = editor.Shapes()->Add<TRectangleShape>();
    shape->SetAsBounds(bounds);
    shape->SetText(text);
    return shape;
}

template<typename T = TAutoConnector>
TConnector *Link(TDrawEditor &editor, TShape *from, TAnchorHandle fa, TShape *to, TAnchorHandle ta)
{
    TConnector *c = TConnector::Connect(std::make_unique<T>(editor.Shapes()), from, fa, to, ta);
    c->RecalcPoints();
    return c;
}

bool HasColour(const QImage &image, const QRect &area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

} // namespace

TEST(DiagramLook, ShapesConnectorsHandlesAndASelection)
{
    TDrawEditor editor;
    editor.resize(820, 580);
    editor.Grid().SetVisible(true);
    TPen gridPen;
    gridPen.Color = RGB(235, 235, 235);
    editor.Grid().SetPen(gridPen);
    editor.SetEditorMode(emEditing);

    TShape *start = AddShape(editor, {40, 40, 160, 80}, QStringLiteral("Protokoll öffnen"));
    start->Gradient.Visible = true;
    start->Gradient.StartColor = RGB(255, 255, 255);
    start->Gradient.EndColor = RGB(170, 200, 240);
    start->Gradient.IsVertical = true;
    start->Shadow.Visible = true;
    start->Shadow.HOffset = 4;
    start->Shadow.VOffset = 4;
    start->Shadow.Color = RGB(190, 190, 190);
    TShape *check = AddShape(editor, {340, 40, 160, 80}, QStringLiteral("Teilnehmer prüfen"));
    check->Color = RGB(255, 245, 200);
    TShape *tasks = AddShape(editor, {340, 240, 160, 80}, QStringLiteral("Aufgaben an Outlook übergeben"));
    tasks->Pen.Width = 2;
    tasks->Pen.Color = RGB(40, 110, 40);
    TShape *done = AddShape(editor, {620, 420, 160, 80}, QStringLiteral("Fertig"));
    done->Font.Style = fsBold;
    done->Alignment = taLeftJustify;
    TShape *note = AddShape(editor, {40, 420, 200, 100},
                            QStringLiteral("Ein langer Hinweis, der in der Form umbricht und am Ende gekürzt wird, "
                                           "weil er nicht mehr hineinpasst"));
    note->Color = RGB(230, 255, 230);

    Link(editor, start, ahRight, check, ahLeft)->Text = QStringLiteral("dann");
    Link(editor, check, ahBottom, tasks, ahTop)->LineStyle = 1;
    Link(editor, start, ahBottom, tasks, ahLeft);
    TConnector *selected = Link(editor, note, ahBottom, done, ahBottom);
    selected->LineStyle = 2;
    Link(editor, tasks, ahRight, done, ahTop)->LineStyle = 3;
    Link(editor, note, ahRight, tasks, ahBottom)->LineStyle = 4;
    TConnector *curve = Link<TBezierConnector>(editor, note, ahTop, check, ahLeft);
    curve->Pen.Color = RGB(200, 60, 60);
    curve->Pen.Width = 2;
    Link<TBezierConnector>(editor, check, ahRight, done, ahRight)->Pen.Color = RGB(60, 60, 200);

    check->SetSelected(true);
    selected->Selected = true;
    editor.show();
    QImage image(editor.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    editor.render(&image);
    ASSERT_TRUE(image.save(LookFile(QStringLiteral("diagram-editor.png"))));

    const QPoint origin = editor.viewport()->mapTo(&editor, QPoint(0, 0));
    const auto at = [&](int x, int y) { return QPoint(origin.x() + x, origin.y() + y); };
    // The fills: the yellow shape, the shadow beside the gradient shape.
    EXPECT_EQ(image.pixel(at(420, 60)), qRgb(255, 245, 200));
    EXPECT_EQ(image.pixel(at(202, 118)), qRgb(190, 190, 190));
    // The selected shape's corner handles in the blue shades.
    EXPECT_TRUE(HasColour(image, QRect(at(336, 36), QSize(9, 9)), qRgb(153, 204, 255)));
    // The selected connector's end handles in red and its segment handles in yellow.
    EXPECT_TRUE(HasColour(image, QRect(at(134, 514), QSize(13, 13)), qRgb(255, 100, 100)));
    ASSERT_GE(selected->GetHandleCount(), 1);
    bool yellow = false;
    for (int i = 0; i < selected->GetHandleCount(); ++i) {
        const TPoint h = selected->GetHandlePoint(i);
        yellow = yellow || HasColour(image, QRect(at(h.X - 4, h.Y - 4), QSize(9, 9)), qRgb(255, 242, 0));
    }
    EXPECT_TRUE(yellow);
    // The red Bezier curve runs between the note and the checked shape.
    EXPECT_TRUE(HasColour(image, QRect(at(100, 120), QSize(240, 300)), qRgb(200, 60, 60)));

    // At half the size everything shrinks but the handles, which keep their pixels.
    editor.SetZoom(50);
    image.fill(Qt::white);
    editor.render(&image);
    ASSERT_TRUE(image.save(LookFile(QStringLiteral("diagram-editor-zoom50.png"))));
    EXPECT_EQ(image.pixel(at(210, 30)), qRgb(255, 245, 200));
    EXPECT_TRUE(HasColour(image, QRect(at(166, 16), QSize(9, 9)), qRgb(153, 204, 255)));

    // Editing a shape's text in place: the memo lies over the shape, in its font.
    editor.SetZoom(100);
    editor.Shapes()->SetSelectedShape(check);
    check->BeginTextEditing();
    ASSERT_TRUE(check->IsTextEditing());
    image.fill(Qt::white);
    editor.render(&image);
    ASSERT_TRUE(image.save(LookFile(QStringLiteral("diagram-editor-editing.png"))));
    const QRect memo(check->InplaceEdit()->mapTo(&editor, QPoint(0, 0)), check->InplaceEdit()->size());
    EXPECT_TRUE(QRect(at(340, 40), QSize(161, 81)).contains(memo));
}
