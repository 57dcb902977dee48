#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the next modal dialog from inside its event loop: the step gets
// the dialog once it is up. A dialog the step leaves open is cancelled, so a
// test never hangs on it.
inline void WhenModal(std::function<void(QWidget *dialog)> step)
{
    QTimer::singleShot(0, [step] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            WhenModal(step);
            return;
        }
        step(modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible())
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    });
}
