#pragma once

#include "LocUtils.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

// Diagnostic tests whose output the user can pass on to the maker's
// support. The output names versions, paths and settings that help find a
// fault, never the environment or a secret (passwords, tokens).
class TFormComputerAnalyze : public TLocForm
{
    Q_OBJECT
public:
    enum TTest { ttConfiguration = 0, ttDetailed = 1, ttOutlookInstallation = 2, ttOutlookMail = 3 };

    explicit TFormComputerAnalyze(QWidget *owner = nullptr);

    // Runs a test into the output; a test never fails, its errors become
    // output lines.
    void RunTest(int index);
    QString Output() const;

    QComboBox *TestList() const { return FTests; }
    QPushButton *StartButton() const { return FStart; }

    // "Facility: <name> Code: <n>" for an error code (bits 16 to 28 the
    // facility, the low 16 bits the code).
    static QString FacilityLine(quint32 errorCode);

private:
    void Add(const QString &line);
    void TestViduzavConfiguration();
    void TestViduzavDetailed();
    void TestOutlookInstallation();
    void TestOutlookCreateMail();
    // The error lines of the mail test for an exception being handled.
    void AddErrorLines(const std::exception &e);

    QComboBox *FTests;
    QPushButton *FStart;
    QPlainTextEdit *FMemo;
    QPushButton *FClose;
};

void ShowComputerAnalyze(QWidget *owner);
