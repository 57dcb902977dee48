/*
 * Checks a list whose rows draw themselves: a host control creates a controller from a type name,
 * and the controller owns the rows and drives a view that shows them. TListForm builds this chain
 * in a real window, with counters on the host's events. Tests fill it, act on the view by mouse
 * and keyboard or on the host by position and object, and compare what host, controller and view
 * then report. Drawing is checked on a recording canvas, which needs no window, or on pixels
 * grabbed from the view. Rows become visible to the view only after Update.
 */
#include "Kestrane.Tools.Viduzav.Main.SearchResult.h"
#include "Kestrane.UI.SmartController.Lists.h"

#include "SmartSkins.h"
#include "rtl/RecordingCanvas.h"
#include "testing/ExceptionText.h"
#include "ui/ControlScaling.h"
#include "ui/PopupMenu.h"
#include "ui/VirtualDrawList.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A plain row that counts how often rows of its kind are freed.
class TCountedItem : public TKVListExItem
{
public:
    ~TCountedItem() override { ++Freed; }
    // Draws nothing, so the pixels of such a row come from its background or from the view's own
    // selection.
    void DrawItem(TSmartControllerExList *, TCanvas *, const TRect &) override {}
    // Shared by all instances and counted on across tests, so a test that reads it sets it to 0
    // first.
    static inline int Freed = 0;
};

// A form with one list host, its controller built from the properties.
struct TListForm
{
    explicit TListForm(const QString &properties = QString(), QSize size = QSize(300, 200))
    {
        RegisterSmartControllerExList();
        // The host sits at 10, 10, so 20 more each way leaves a margin of 10 on every side.
        Form.resize(size + QSize(20, 20));
        Host = new TSmartControl(&Form);
        Menu = new TPopupMenu(&Form);
        Host->SetPopupMenu(Menu);
        Host->setObjectName(QStringLiteral("scPanelFindResults"));
        Host->setGeometry(10, 10, size.width(), size.height());
        Host->SetPropertiesText(properties);
        Host->OnChange = [this](QObject *) { ++Changes; };
        Host->OnDblClick = [this](QObject *) { ++DblClicks; };
        // Comes last, so that name, size, menu, properties and handlers are in place when the
        // controller is created. The view's name, for example, is made from the host's:
        // "scPanelFindResults_LIST".
        Host->SetControllerType(QStringLiteral("List.Item.Draw"));
        Form.show();
        QApplication::processEvents();
    }
    // Null when the host has no controller of this class; View relies on there being one.
    TSmartControllerExList *List() const { return dynamic_cast<TSmartControllerExList *>(Host->Controller()); }
    TVirtualDrawList *View() const { return List()->Tree(); }
    // Appends to the rows already there. Update brings the view's row count in line with Items
    // and, unless List.AutoSelect is false, selects the first row.
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            List()->Items().Add(std::make_unique<TCountedItem>());
        List()->Update();
        QApplication::processEvents();
    }
    // The point is in viewport coordinates, which is why the mouse events below are sent to the
    // viewport and not to the view.
    QPoint RowCentre(int row) const { return View()->GetDisplayRect(row).toQRect().center(); }

    // Owns Host and Menu, which are its children; the two pointers must not be deleted by hand.
    QWidget Form;
    TSmartControl *Host = nullptr;
    TPopupMenu *Menu = nullptr;
    int Changes = 0;
    int DblClicks = 0;
};

TColor PixelAt(const QImage &image, const QPoint &p)
{
    const QColor c = image.pixelColor(p);
    return RGB(c.red(), c.green(), c.blue());
}

} // namespace

// Registering twice must leave the type usable, since every TListForm registers it again. The type
// name is found regardless of letter case but only as a whole: "List.Item" is not enough.
TEST(TSmartControllerExList, IsTheControllerOfItsTypeName)
{
    RegisterSmartControllerExList();
    RegisterSmartControllerExList();
    EXPECT_EQ(SmartControllerClassList().FindClassName(QStringLiteral("list.item.DRAW")).ClassName,
              QStringLiteral("TSmartControllerExList"));
    EXPECT_FALSE(TSmartControllerExList::CanHandle(QStringLiteral("List.Item")));
    TListForm form;
    ASSERT_NE(form.List(), nullptr);
    EXPECT_EQ(form.View()->parentWidget(), form.Host);
    EXPECT_EQ(form.View()->objectName(), QStringLiteral("scPanelFindResults_LIST"));
    EXPECT_EQ(form.View()->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(form.View()->PopupMenu(), form.Menu);
    form.Host->resize(250, 120);
    EXPECT_EQ(form.View()->geometry(), QRect(0, 0, 250, 120));
}

TEST(TSmartControllerExList, ClicksRaiseOnChangeButTheKeyboardDoesNotByDefault)
{
    TListForm form;
    form.Fill(5);
    ASSERT_EQ(form.List()->GetAsID(), 0); // selected by Update
    // The selection made by Update is not reported as a change.
    EXPECT_EQ(form.Changes, 0);

    form.View()->setFocus();
    QTest::keyClick(form.View(), Qt::Key_Down);
    EXPECT_EQ(form.List()->GetAsID(), 1);
    EXPECT_EQ(form.Changes, 0);

    QTest::mouseClick(form.View()->viewport(), Qt::LeftButton, {}, form.RowCentre(3));
    EXPECT_EQ(form.List()->GetAsID(), 3);
    EXPECT_EQ(form.Changes, 1);
    EXPECT_EQ(form.DblClicks, 0);

    // Below the last row.
    QTest::mouseClick(form.View()->viewport(), Qt::LeftButton, {}, QPoint(20, 190));
    // At 96 pixels per inch a row is 23 high, so five rows end at 115 and the click at 190 hits
    // the empty part of the view, which is 200 high.
    EXPECT_EQ(form.Changes, 1);
    EXPECT_EQ(form.DblClicks, 0);

    QTest::mouseDClick(form.View()->viewport(), Qt::LeftButton, {}, form.RowCentre(2));
    EXPECT_EQ(form.DblClicks, 1);
}

// The properties are lines of name and value, and both "true" and "1" switch one on. Without
// automatic selection the position is -1 after filling.
TEST(TSmartControllerExList, PropertiesTurnOnChangeAndDoubleClickNotificationsOn)
{
    TListForm form(QStringLiteral("List.ChangeOnClick=true\nList.DblClickOnClick=1\nList.AutoSelect=false"));
    form.Fill(4);
    EXPECT_EQ(form.List()->GetAsID(), -1);
    EXPECT_EQ(form.Changes, 0);
    form.View()->setFocus();
    QTest::mouseClick(form.View()->viewport(), Qt::LeftButton, {}, form.RowCentre(1));
    EXPECT_EQ(form.DblClicks, 1);
    // One click may report both the click and the changed selection, so its exact number is left
    // open and the later steps count from here.
    const int afterClick = form.Changes;
    EXPECT_GE(afterClick, 1);
    QTest::keyClick(form.View(), Qt::Key_Down);
    EXPECT_EQ(form.List()->GetAsID(), 2);
    EXPECT_EQ(form.Changes, afterClick + 1);

    // A read-only list reports no change of its selection.
    form.Host->SetReadOnly(true);
    QTest::keyClick(form.View(), Qt::Key_Down);
    EXPECT_EQ(form.Changes, afterClick + 1);
}

// The host's calls by position and by object end in the same selection as the controller's own, so
// each is set on one side and read on the other.
TEST(TSmartControllerExList, SelectionByPositionAndByObject)
{
    TListForm form(QStringLiteral("List.AutoSelect=false"));
    EXPECT_EQ(form.List()->GetAsID(), -1);
    EXPECT_EQ(form.Host->GetAsObject(), nullptr);
    form.List()->SetSelected(nullptr); // no rows: nothing happens
    EXPECT_EQ(form.List()->Selected(), nullptr);

    QObject first, second, stranger;
    form.Fill(30);
    form.List()->Items()[0]->SetObj(&first);
    form.List()->Items()[27]->SetObj(&second);

    // Row 27 starts at 621 with rows 23 high, far below a view of 200, so it can only be seen if
    // selecting it scrolls the view.
    form.Host->SetAsObject(&second);
    EXPECT_EQ(form.Host->GetAsID(), 27);
    EXPECT_EQ(form.Host->GetAsObject(), &second);
    EXPECT_EQ(form.View()->FocusedNode(), 27);
    const QRect shown = form.View()->GetDisplayRect(27).toQRect();
    EXPECT_TRUE(form.View()->viewport()->rect().contains(shown))
        << "scrolled into view: " << shown.top() << " in " << form.View()->viewport()->height();

    // An object that belongs to no row leaves the selection as it is, unlike an unknown item given
    // to SetSelected, which selects the first row.
    form.Host->SetAsObject(&stranger);
    EXPECT_EQ(form.Host->GetAsID(), 27);

    form.Host->SetAsID(3);
    EXPECT_EQ(form.List()->Selected(), form.List()->Items()[3]);
    // Null does not mean that nothing is selected: row 3 is, but it carries no object.
    EXPECT_EQ(form.Host->GetAsObject(), nullptr);
    // Thirty rows have the positions 0 to 29, so 30 is the first one outside. The failed call must
    // not move the selection.
    EXPECT_EQ(MessageOf([&] { form.Host->SetAsID(30); }), QStringLiteral("EListError: List index out of bounds (30)"));
    EXPECT_EQ(form.Host->GetAsID(), 3);

    // An item that has no row selects the first one.
    TCountedItem outsider;
    form.List()->SetSelected(&outsider);
    EXPECT_EQ(form.Host->GetAsID(), 0);
    EXPECT_EQ(form.Host->GetAsObject(), &first);
}

// Clear frees three rows, and the destruction of the form frees the two added later, which makes
// five. The inner block is needed so that the form is gone before the count is read.
TEST(TSmartControllerExList, OwnsItsItemsUnlessToldOtherwise)
{
    TCountedItem::Freed = 0;
    {
        TListForm form;
        form.Fill(3);
        form.List()->Clear();
        EXPECT_EQ(TCountedItem::Freed, 3);
        EXPECT_EQ(form.View()->RootNodeCount(), 0);
        form.Fill(2);
    }
    EXPECT_EQ(TCountedItem::Freed, 5);

    TCountedItem::Freed = 0;
    // Declared outside the block, so the rows outlive the list, which with OwnItems=false holds
    // only plain pointers to them.
    std::vector<std::unique_ptr<TCountedItem>> mine;
    {
        TListForm form(QStringLiteral("OwnItems=false"));
        for (int i = 0; i < 3; ++i)
            form.List()->Items().Add(mine.emplace_back(std::make_unique<TCountedItem>()).get());
        form.List()->Update();
        EXPECT_EQ(form.View()->RootNodeCount(), 3);
        form.List()->Clear();
        EXPECT_EQ(form.View()->RootNodeCount(), 0);
    }
    EXPECT_EQ(TCountedItem::Freed, 0);
}

TEST(TKVListExItem, RowsAlternateTheirBackgroundAndLeaveTheFocusedRowToTheView)
{
    TCountedItem item;
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        TRecordingCanvas canvas;
        // Neither a list nor a window is needed for the background: the row number decides the
        // colour, grey for 0, 2 and 4, white for 1 and 3.
        item.DrawBackground(nullptr, &canvas, TRect(0, 20, 100, 40), row, false);
        const auto fills = canvas.CallsOf(TCanvasOp::FillRect);
        ASSERT_EQ(fills.size(), 1);
        EXPECT_EQ(fills[0].Brush.Color, row % 2 == 0 ? RGB(245, 245, 245) : clWhite);
        const auto lines = canvas.CallsOf(TCanvasOp::Line);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].Points, QVector<TPoint>({TPoint(0, 20), TPoint(100, 20)}));
        EXPECT_EQ(lines[0].Pen.Color, clWhite);
        // The bottom of a rectangle lies just outside it, so the lowest line of 20 to 40 is at 39.
        EXPECT_EQ(lines[1].Points, QVector<TPoint>({TPoint(0, 39), TPoint(100, 39)}));
        EXPECT_EQ(lines[1].Pen.Color, RGB(230, 230, 230));
    }
    TRecordingCanvas focused;
    item.DrawBackground(nullptr, &focused, TRect(0, 0, 100, 20), 0, true);
    EXPECT_TRUE(focused.Calls().isEmpty());
}

// The focused row shows the view's selection colour; with "NoFocus" it keeps
// its own background like every other row.
TEST(TSmartControllerExList, TheFocusedRowIsDrawnByTheViewUnlessFocusIsHidden)
{
    for (const bool noFocus : {false, true}) {
        SCOPED_TRACE(noFocus);
        TListForm form(noFocus ? QStringLiteral("NoFocus=true") : QString());
        form.Fill(4);
        form.Host->SetAsID(2);
        const QImage image = form.View()->viewport()->grab().toImage();
        // Forty pixels right of the centre is still inside the row and shows plain background.
        const QPoint inside(40, 0);
        EXPECT_EQ(PixelAt(image, form.RowCentre(0) + inside), RGB(245, 245, 245));
        EXPECT_EQ(PixelAt(image, form.RowCentre(1) + inside), clWhite);
        // Row 2 is even, so its own background is the grey of row 0; the blue appears only when
        // the view draws the focus.
        EXPECT_EQ(PixelAt(image, form.RowCentre(2) + inside), noFocus ? RGB(245, 245, 245) : RGB(209, 232, 255));
    }
}

// The height is 23 at 96 pixels per inch: at 144 that is 23 * 144 / 96 = 34.5, which becomes 35.
// The item finds the resolution through the list's host, so the form must be scaled before the
// call.
TEST(TKVListExItem, TheBaseRowHeightFollowsTheHostsResolution)
{
    TListForm form;
    SetFormPixelsPerInch(&form.Form, 144);
    TCountedItem item;
    int height = 0;
    item.ItemHeight(form.List(), nullptr, 500, height);
    EXPECT_EQ(height, 35); // 34.5 rounded half up
    SetFormPixelsPerInch(&form.Form, 96);
    item.ItemHeight(form.List(), nullptr, 500, height);
    EXPECT_EQ(height, 23);
    form.Fill(2);
    EXPECT_EQ(form.View()->NodeHeight(1), 23);
}

namespace {

// The caller owns the skin, and rows keep only a pointer to it, so it must live longer than they
// do. The padding is in the order left, top, right, bottom.
std::unique_ptr<TSmartSkinItem> SearchSkin()
{
    auto skin = std::make_unique<TSmartSkinItem>();
    skin->Font().Name = QStringLiteral("Tahoma");
    skin->Font().SetHeight(-11);
    skin->SetPadding({12, 10, 12, 8});
    skin->SetColor(RGB(250, 250, 220));
    return skin;
}

// The list takes ownership of the row; the returned pointer is valid only as long as the row stays
// in the list.
TKVListItemResult *AddResult(TSmartControllerExList *list, TSmartSkinItem *skin, const QString &text)
{
    auto item = std::make_unique<TKVListItemResult>();
    item->SetSkinItem(skin);
    item->SetText(text);
    return static_cast<TKVListItemResult *>(list->Items().Add(std::move(item)));
}

} // namespace

// Without a skin the item draws nothing and leaves the height it was given, here 17, unchanged.
TEST(TKVListExSkinnedItem, DrawsItsSkinThenItsTextWrappedInsideThePadding)
{
    auto skin = SearchSkin();
    TKVListExSkinnedItem item;
    TRecordingCanvas bare;
    item.DrawItem(nullptr, &bare, TRect(0, 0, 200, 50));
    EXPECT_TRUE(bare.Calls().isEmpty());
    int height = 17;
    item.ItemHeight(nullptr, &bare, 200, height);
    EXPECT_EQ(height, 17);

    item.SetSkinItem(skin.get());
    item.SetText(QStringLiteral("ein Text, der in einer schmalen Zeile mehrmals umbrechen muss"));
    TRecordingCanvas canvas;
    item.ItemHeight(nullptr, &canvas, 120, height);
    // No list is passed, so the item has no host to ask and uses 96 pixels per inch.
    EXPECT_EQ(height, skin->GetMinHeight(&canvas, 120, item.Text(), 96));
    item.DrawItem(nullptr, &canvas, TRect(0, 0, 120, height));
    const auto fills = canvas.CallsOf(TCanvasOp::FillRect);
    ASSERT_FALSE(fills.isEmpty());
    EXPECT_EQ(fills[0].Brush.Color, RGB(250, 250, 220));
    const auto texts = canvas.CallsOf(TCanvasOp::DrawText);
    ASSERT_EQ(texts.size(), 1);
    // The width of 120 less 12 on either side leaves 12 to 108; the text starts 10 below the top
    // and ends 8 above the bottom.
    EXPECT_EQ(texts[0].Rect, TRect(12, 10, 108, height - 8));
    EXPECT_TRUE(texts[0].Format & DT_WORDBREAK);
    // None of the other alignments is set, so the text stands at the top left.
    EXPECT_EQ(texts[0].Format & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM), 0u);
    EXPECT_GT(texts[0].Block.Lines.size(), 1);
}

TEST(TSmartControllerExList, LongRowsFollowTheWidthAndTheSelectedRowStaysVisible)
{
    // Declared before the form, so it is destroyed after the rows that point to it.
    auto skin = SearchSkin();
    TListForm form(QString(), QSize(400, 150));
    const QString long_ =
        QStringLiteral("Suchergebnis mit einem langen Text, der bei schmaler Liste umbricht ").repeated(3);
    for (int i = 0; i < 20; ++i)
        AddResult(form.List(), skin.get(), long_)->SetCol(2);
    form.List()->Update();
    form.Host->SetAsID(12);
    QApplication::processEvents();
    const int wide = form.View()->NodeHeight(12);

    form.Host->resize(160, 150);
    QApplication::processEvents();
    const int narrow = form.View()->NodeHeight(12);
    EXPECT_GT(narrow, wide);
    // The text wraps at the client width, which a scroll bar can make smaller than the host's 160,
    // so the expected height is measured with that width.
    EXPECT_EQ(narrow, skin->GetMinHeight(std::make_unique<TCanvas>().get(), form.View()->ClientWidth(), long_, 96));
    const QRect shown = form.View()->GetDisplayRect(12).toQRect();
    // Only an overlap is asked for, because the wrapped row has grown and need not fit the view
    // completely.
    EXPECT_TRUE(form.View()->viewport()->rect().intersects(shown));
    EXPECT_EQ(form.Host->GetAsID(), 12);
}

// A fresh result has column 0, an empty GUID and no skin. The GUID is kept as the text it was
// given, braces included.
TEST(TKVListItemResult, CarriesTheEntryAndColumnOfItsHit)
{
    TKVListItemResult result;
    EXPECT_EQ(result.Col(), 0);
    EXPECT_TRUE(result.GUID().isEmpty());
    EXPECT_EQ(result.SkinItem(), nullptr);
    result.SetCol(3);
    result.SetGUID(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    EXPECT_EQ(result.Col(), 3);
    EXPECT_EQ(result.GUID(), QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
}
