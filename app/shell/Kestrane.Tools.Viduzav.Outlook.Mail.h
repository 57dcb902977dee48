#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IOutlookMailItem;
class TMinutesData;

// Mails prepared for the user in the mail program: only shown, never sent
// by the program.
namespace OutlookMail {

// The participants' addresses in list order; those without one are left
// out.
QStringList ParticipantAddresses(const TMinutesData &document);
// A new mail to the recipients with the subject. When the mail program can
// neither be reached nor started, the user is told so and none is given;
// any other failure raises.
std::unique_ptr<IOutlookMailItem> NewMail(const QStringList &recipients, const QString &subject);

// A new mail as above, filled by the caller and shown, the hourglass up
// meanwhile; a failure on the way is told, and then no mail is shown.
void ShowMail(const QStringList &recipients, const QString &subject,
              const std::function<void(IOutlookMailItem &)> &fill = {});

} // namespace OutlookMail
