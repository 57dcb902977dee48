#pragma once

#include "KVPlatformGlobal.h"

#include <QHeaderView>

class QStandardItemModel;

// A row of captioned sections above a control, each of a set width. It holds
// its own sections; nothing else feeds it a model.
class KVPLATFORM_EXPORT THeaderControl : public QHeaderView
{
    Q_OBJECT
public:
    explicit THeaderControl(QWidget *parent = nullptr);
    ~THeaderControl() override;

    int SectionCount() const;
    // Adds or removes sections at the end.
    void SetSectionCount(int count);
    QString SectionText(int index) const;
    void SetSectionText(int index, const QString &text);
    int SectionWidth(int index) const;
    void SetSectionWidth(int index, int width);
    // A fixed section cannot be resized by the user.
    void SetSectionFixed(int index, bool fixed);
    bool SectionFixed(int index) const;
    // Whether the user may drag section borders at all.
    void SetSectionSizing(bool enabled);
    bool SectionSizing() const { return FSectionSizing; }

    // One line of caption text high, whatever the sections hold.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QStandardItemModel *FModel;
    bool FSectionSizing = true;
};
