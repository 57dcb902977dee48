#pragma once

#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "SmartComps.h"
#include "testing/SettingsSandbox.h"

#include <QApplication>
#include <QDateTime>
#include <QThread>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Settings, data folders, the clock and the dialogs of the program pointed
// at a temporary folder and a fixed moment, restored afterwards.
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FSandbox.IsValid());
        UTC::SetLocalTimeZone(QTimeZone::utc());
        SetNow(QDateTime(QDate(2031, 3, 14), QTime(9, 5, 7), Qt::UTC));
        SetMsgDlgHook([this](const QString &text, TMsgDlgType type, TMsgDlgButtons) {
            Messages.append(text);
            MessageTypes.append(type);
            return Answers.isEmpty() ? int(mrOK) : Answers.takeFirst();
        });
    }
    void TearDown() override
    {
        SetMsgDlgHook(nullptr);
        UTC::SetClock({});
        UTC::SetLocalTimeZone(QTimeZone());
    }
    void SetNow(const QDateTime &utc)
    {
        FNow = utc;
        UTC::SetClock([this] { return FNow; });
    }
    QString Path(const QString &name) const { return FSandbox.Path(name); }
    // Runs the step on the next modal dialog once its loop is running (a
    // window being shown may deliver posted events before its loop starts).
    static void WhenModal(const std::function<void(QWidget *)> &step)
    {
        QTimer::singleShot(0, [step] {
            QWidget *modal = QApplication::activeModalWidget();
            if (QThread::currentThread()->loopLevel() == 0 || !modal)
                WhenModal(step);
            else
                step(modal);
        });
    }

    QStringList Messages;
    QList<TMsgDlgType> MessageTypes;
    QList<int> Answers; // answers of the next dialogs; OK when none is left
    TSettingsSandbox FSandbox;
    QDateTime FNow;
};
