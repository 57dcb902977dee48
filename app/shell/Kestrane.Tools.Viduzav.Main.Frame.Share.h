#pragma once

#include "Kestrane.Tools.Viduzav.Main.FormIntf.h"

#include <QWidget>

class IOutlookMailItem;
class QCheckBox;
class QPushButton;

// The backstage sheet "Verteilen": mails to all participants with the
// minutes as HTML text, as a plain mail, with the minutes document or with
// a PDF of them attached. Each mail is only shown for the user to finish
// and send; every command works on a copy of the window's document.
class TFrameBackstageShare : public QWidget, public IFormPartInterface
{
    Q_OBJECT
public:
    explicit TFrameBackstageShare(QWidget *parent = nullptr);
    ~TFrameBackstageShare() override;

    // IFormPartInterface
    void InitPart(IFormMainInterface *owner) override { FOwner = owner; }
    void ShowPart() override {}
    void RegisterChangeHandler(std::function<void()>) override {}

    void SendAsMail();
    void SendMail();
    void SendMailWithAttachment();
    void SendMailWithAttachmentPDF();

    // The sentence that names the minutes a mail carries: the meeting's
    // topic, date, times and place where the document has them.
    static QString IntroductionSentence(const TMinutesData &document);

    QPushButton *btnSendAsMail = nullptr;
    QCheckBox *cbSendEMailWithDoc = nullptr;
    QPushButton *btnSendMail = nullptr;
    QPushButton *btnSendMailWithAttachment = nullptr;
    QPushButton *btnSendMailWithAttachmentPDF = nullptr;

private:
    // The copy of the window's document the commands work on.
    std::unique_ptr<TMinutesData> DocumentCopy() const;
    // The document's file name; a new document's for an unsaved one.
    QString MinutesFilename() const;
    // The document saved under its own file name in a private temporary
    // folder, attached, and the file deleted; the folder goes at the
    // program's end.
    void AttachDocument(IOutlookMailItem &mail, TMinutesData &document) const;

    IFormMainInterface *FOwner = nullptr;
};
