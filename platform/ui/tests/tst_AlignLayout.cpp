#include "ui/AlignLayout.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QWidget *Child(QWidget *parent, int w, int h)
{
    auto *c = new QWidget(parent);
    c->resize(w, h);
    return c;
}

// A control that takes a label column off its left side, as a smart control does.
class TIndentedControl : public QWidget, public IAlignedControl
{
public:
    using QWidget::QWidget;
    void SetAlignedBounds(const QRect &bounds) override
    {
        Given = bounds;
        setGeometry(bounds.adjusted(30, 0, 0, 0));
    }
    QRect Given;
};

} // namespace

TEST(TAlignLayout, DocksTopBottomLeftRightThenClient)
{
    QWidget parent;
    parent.resize(400, 300);
    auto *layout = TAlignLayout::Of(&parent);
    ASSERT_EQ(TAlignLayout::Of(&parent), layout);
    layout->SetPadding(TMargins {5, 6, 7, 8});
    QWidget *client = Child(&parent, 10, 10);
    QWidget *top1 = Child(&parent, 10, 20);
    QWidget *top2 = Child(&parent, 10, 30);
    QWidget *bottom = Child(&parent, 10, 25);
    QWidget *left = Child(&parent, 40, 10);
    QWidget *right = Child(&parent, 50, 10);
    QWidget *free = Child(&parent, 10, 10);
    free->move(123, 45);
    // The client control is added first: alignment, not order of adding, decides.
    SetControlAlign(client, alClient);
    SetControlAlign(top1, alTop);
    SetControlAlign(top2, alTop);
    SetControlAlign(bottom, alBottom);
    SetControlAlign(left, alLeft);
    SetControlAlign(right, alRight);
    SetControlAlign(free, alNone);
    layout->SetControlMargins(right, TMargins {1, 2, 3, 4});
    parent.show();
    layout->activate();

    EXPECT_EQ(top1->geometry(), QRect(5, 6, 388, 20));
    EXPECT_EQ(top2->geometry(), QRect(5, 26, 388, 30));
    EXPECT_EQ(bottom->geometry(), QRect(5, 267, 388, 25));
    EXPECT_EQ(left->geometry(), QRect(5, 56, 40, 211));
    // Margins are kept free around the right control.
    EXPECT_EQ(right->geometry(), QRect(393 - 3 - 50, 58, 50, 205));
    EXPECT_EQ(client->geometry(), QRect(45, 56, 393 - 54 - 45, 211));
    EXPECT_EQ(free->geometry(), QRect(123, 45, 10, 10));

    // Hiding a control gives its room to the others; a new height moves them.
    top1->hide();
    layout->activate();
    EXPECT_EQ(top2->geometry().top(), 6);
    top2->resize(top2->width(), 50);
    layout->activate();
    EXPECT_EQ(left->geometry().top(), 56);
    EXPECT_EQ(client->geometry().top(), 56);

    parent.resize(600, 300);
    layout->activate();
    EXPECT_EQ(top2->width(), 588);
}

TEST(TAlignLayout, AlignedControlsAdjustTheirOwnBoundsAndTinyParentsGiveEmptyRoom)
{
    QWidget parent;
    parent.resize(200, 100);
    auto *indented = new TIndentedControl(&parent);
    indented->resize(10, 24);
    SetControlAlign(indented, alTop);
    QWidget *client = Child(&parent, 10, 10);
    SetControlAlign(client, alClient);
    parent.show();
    TAlignLayout::Of(&parent)->activate();
    EXPECT_EQ(indented->Given, QRect(0, 0, 200, 24));
    EXPECT_EQ(indented->geometry(), QRect(30, 0, 170, 24));
    EXPECT_EQ(client->geometry(), QRect(0, 24, 200, 76));

    const auto arranged = TAlignLayout::Of(&parent)->Arrange(QRect(0, 0, 20, 10));
    ASSERT_EQ(arranged.size(), 2);
    EXPECT_EQ(arranged[1].second.height(), 0); // never negative
    client->setMinimumSize(15, 12);
    EXPECT_EQ(TAlignLayout::Of(&parent)->minimumSize(), QSize(15, 36)); // the top height plus the client minimum
}
