#pragma once

#include "ShellFixture.h"

#include "os/KnownFolders.h"

#include <QStringList>

// The documents folder in the sandbox, and the file dialogs answered by the
// test: each records the name it was offered and answers with Chosen (an
// empty one cancels).
class FileDialogFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        KnownFolders::SetDocumentsFolder(Path(QStringLiteral("Dokumente")));
        SetFileSelectDlgHook([this](const QString &, QString &fileName) {
            Offered << fileName;
            if (Chosen.isEmpty())
                return int(mrCancel);
            fileName = Chosen;
            return int(mrOK);
        });
    }
    void TearDown() override
    {
        SetFileSelectDlgHook(nullptr);
        KnownFolders::SetDocumentsFolder(QString());
        ShellFixture::TearDown();
    }

    QStringList Offered;
    QString Chosen;
};
