#pragma once

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

#include <functional>

// Runs the step on the next modal dialog of the class once its loop runs,
// then rejects the dialog should the step have left it open. A dialog of
// another class is waited past.
template<class T>
void OnModal(std::function<void(T *)> step)
{
    QTimer::singleShot(0, [step] {
        T *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || QThread::currentThread()->loopLevel() == 0) {
            OnModal<T>(step);
            return;
        }
        step(dialog);
        if (dialog->isVisible())
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    });
}
