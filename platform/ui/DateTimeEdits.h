#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/Types.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <functional>

// A date edit that may be empty: the platform's value 0 (no date) shows as
// a blank field, Delete or Backspace over the whole text empties it, and the
// calendar drops down from it.
class KVPLATFORM_EXPORT TDateEditEx : public QDateEdit
{
    Q_OBJECT
public:
    explicit TDateEditEx(QWidget *parent = nullptr);
    ~TDateEditEx() override;

    // Days since 30 December 1899; 0 when the field is empty.
    TDate Date() const;
    void SetDate(TDate value);
    bool IsEmpty() const;
    void Clear();

    // Every change of the value, typed, picked or set.
    std::function<void()> OnChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// An hours-and-minutes edit that may be empty: the time 0 shows as a blank
// field (it means "no time" in a document), Delete or Backspace over the
// whole text empties it.
class KVPLATFORM_EXPORT TTimeEditEx : public QTimeEdit
{
    Q_OBJECT
public:
    explicit TTimeEditEx(QWidget *parent = nullptr);
    ~TTimeEditEx() override;

    // The fraction of a day; 0 when the field is empty.
    TTime Time() const;
    void SetTime(TTime value);
    bool IsEmpty() const;
    void Clear();

    std::function<void()> OnChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
