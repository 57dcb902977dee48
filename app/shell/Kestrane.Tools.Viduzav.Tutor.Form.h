#pragma once

#include "HistoryListClasses.h"
#include "ImageContainer.h"
#include "LocUtils.h"

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class TTutorCommandChannel;
class TWebBrowser;

// The guided tour: topics of a picture-container file, each with a picture,
// a headline and a text in a small markup, linked to one another. A command
// link closes the window with a command for the main window; a topic may
// send one when it is shown.
class TFormTutor : public TLocForm
{
    Q_OBJECT
public:
    // Commands go out through the channel; without one they are dropped.
    explicit TFormTutor(QWidget *owner = nullptr, TTutorCommandChannel *commands = nullptr);
    ~TFormTutor() override;

    // Loads the topic file; a file that cannot be read raises and leaves
    // the topics as they were.
    void LoadContent(const QString &fileName);
    // Shows the topic as the first one, with a history of only it.
    void SetHomepage(const QString &oid);
    // Shows the topic; "Undefined Topic" for a name the file does not hold.
    void ShowTopic(const QString &oid);
    // What the browser asks before it follows a link; true cancels it.
    bool BeforeNavigate(const QString &address);
    void GoBack();
    void GoForward();
    // With the topic list and "Reload" (the debugging mode).
    void SetDebugMode(bool value);
    void Reload();

    // The HTML of a topic's markup text.
    static QString MarkupToHTML(const QString &markup);

    const QString &Filename() const { return FFilename; }
    void SetFilename(const QString &value) { FFilename = value; }
    const QString &Command() const { return FCommand; }
    const TOIDHistory &History() const { return FHistory; }
    const TImageContainerList &Content() const { return FContent; }
    QString CurrentTopic() const { return FCurrentTopic; }

    QLabel *PicturePanel() const { return FPicture; }
    QLabel *HeadlineBar() const { return FHeadline; }
    TWebBrowser *Browser() const { return FBrowser; }
    QPushButton *BackButton() const { return FBack; }
    QPushButton *ForwardButton() const { return FForward; }
    QPushButton *CloseButton() const { return FClose; }
    QComboBox *TopicList() const { return FTopics; }
    QPushButton *ReloadButton() const { return FReload; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateButtons();
    void FillTopicList();
    // Runs a handler of a control; an error reaches the user as a message
    // and leaves the window as it was.
    template<typename F>
    void Guarded(F &&handler);

    QString FFilename;
    QString FCommand;
    TOIDHistory FHistory;
    TImageContainerList FContent;
    QString FCurrentTopic;
    TTutorCommandChannel *FCommands; // not owned
    bool FDebugMode = false;

    QLabel *FPicture;
    QLabel *FHeadline;
    TWebBrowser *FBrowser;
    QPushButton *FBack;
    QPushButton *FClose;
    QPushButton *FForward;
    QComboBox *FTopics;
    QPushButton *FReload;
};

// The topic file beside the program for the interface language.
QString TutorFileName();
// Shows the tutor modally on the topic "index". True when it was closed by a
// command link; the command is then posted to the channel, so that it
// arrives once the window has gone.
bool ShowTutor(QWidget *owner, const QString &fileName, TTutorCommandChannel *commands);
