// The protect and unprotect dialogs: the check value a document stores for
// its password, the checks on OK, and what the show functions hand back.

#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Protect.Form.h"
#include "Kestrane.Tools.Viduzav.Unprotect.Form.h"
#include "UtilsCRC.h"
#include "ui/ControlHelp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {
using ProtectionDialogTest = ShellFixture;
} // namespace

// The expected values are fixed decimal texts and not recomputed here, so a change to the key
// text, to the way the password is encoded or to the checksum makes the test fail. Documents store
// this value, and after such a change the right password would no longer match it.
TEST_F(ProtectionDialogTest, TheCheckValueIsTheCrcOfTheKeyTextAndThePassword)
{
    // clang-format off
    struct { const char *Password; const char *CheckValue; } const cases[] = {
        {"", "20846764"},          // the key text alone
        {"geheim", "3979056419"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(ProtectionCheckValue(QString::fromUtf8(c.Password)), QString::fromLatin1(c.CheckValue)) << c.Password;
    // The CRC-32 of "abc" is 0x352441C2, which is 891568578 in decimal. This pins the checksum and
    // its text form alone, without the key text.
    EXPECT_EQ(StringCRC32AsText(QStringLiteral("abc")), QStringLiteral("891568578"));
    // The same password gives the same value; one that differs in case does not.
    EXPECT_EQ(ProtectionCheckValue(QStringLiteral("Geheim")), ProtectionCheckValue(QStringLiteral("Geheim")));
    EXPECT_NE(ProtectionCheckValue(QStringLiteral("Geheim")), ProtectionCheckValue(QStringLiteral("geheim")));
}

// CanStore is called directly on a dialog that is never shown, so each refusal can be read from
// Messages, and FPasswordHash tells what would be handed back.
TEST_F(ProtectionDialogTest, ProtectingChecksBothPasswordFieldsBeforeItCloses)
{
    auto dialog = TCustomDialogTemplate::Create<TFormProtocolProtect>();
    EXPECT_EQ(ControlHelp::HelpKeyword(dialog.get()), QStringLiteral("funktionen-sperren"));
    dialog->UpdateControls();
    // Without a password: the fields are off and the value is empty.
    EXPECT_TRUE(dialog->rbWithoutPassword->isChecked());
    EXPECT_FALSE(dialog->edPassword->isEnabled());
    EXPECT_FALSE(dialog->edPasswordConfirm->isEnabled());
    // A leftover value goes in first, so that the empty result proves CanStore clears it and does
    // not merely leave it alone.
    dialog->FPasswordHash = QStringLiteral("stale");
    EXPECT_TRUE(dialog->CanStore());
    EXPECT_TRUE(dialog->FPasswordHash.isEmpty());

    dialog->rbWithPassword->setChecked(true);
    dialog->UpdateControls();
    EXPECT_TRUE(dialog->edPassword->isEnabled());
    EXPECT_EQ(dialog->edPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog->edPassword->maxLength(), 50);
    EXPECT_EQ(dialog->edPasswordConfirm->echoMode(), QLineEdit::Password);

    // clang-format off
    struct { const char *First, *Second, *Error; } const cases[] = {
        {"", "", "Leere Passwörter sind nicht zulässig!"},
        {"geheim", "", "Leere Passwörter sind nicht zulässig!"},
        {"", "geheim", "Leere Passwörter sind nicht zulässig!"},
        {"geheim", "Geheim", "Die beiden Passwörter stimmen nicht überein!"},
        {"geheim", "geheim", nullptr},
    };
    // clang-format on
    for (const auto &c : cases) {
        // std::string is needed for the joining, since two plain char pointers cannot be added.
        SCOPED_TRACE(std::string(c.First) + "/" + c.Second);
        Messages.clear();
        // One dialog serves all cases, so messages and hash are reset each time; otherwise a
        // leftover of the case before could decide the result.
        dialog->FPasswordHash.clear();
        dialog->edPassword->setText(QString::fromUtf8(c.First));
        dialog->edPasswordConfirm->setText(QString::fromUtf8(c.Second));
        // An empty field is reported before the two are compared: "geheim" with "" differs as
        // well, yet gives the message about empty passwords.
        EXPECT_EQ(dialog->CanStore(), c.Error == nullptr);
        if (c.Error) {
            // Comparing the whole list also proves that a refusal gives exactly one message.
            EXPECT_EQ(Messages, QStringList {QString::fromUtf8(c.Error)});
            EXPECT_TRUE(dialog->FPasswordHash.isEmpty());
        } else {
            EXPECT_TRUE(Messages.isEmpty());
            EXPECT_EQ(dialog->FPasswordHash, QStringLiteral("3979056419"));
        }
    }
}

// The dialog is given only the check value, never the password itself. "geheim " with a trailing
// space is refused, so the input must not be trimmed before it is checked.
TEST_F(ProtectionDialogTest, UnprotectingNeedsTheMatchingPassword)
{
    auto dialog = TCustomDialogTemplate::Create<TFormProtocolUnprotect>();
    dialog->FPasswordHash = ProtectionCheckValue(QStringLiteral("geheim"));
    // clang-format off
    struct { const char *Password; bool Accepted; } const cases[] = {
        {"", false}, {"Geheim", false}, {"geheim ", false}, {"geheim", true},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Password);
        Messages.clear();
        dialog->edPassword->setText(QString::fromUtf8(c.Password));
        EXPECT_EQ(dialog->CanStore(), c.Accepted);
        EXPECT_EQ(Messages.isEmpty(), c.Accepted);
        if (!c.Accepted) {
            EXPECT_EQ(Messages.value(0), QStringLiteral("Geben Sie das korrekte Passwort ein!"));
        }
    }
}

// Each answer is arranged with WhenModal before the show function is called, because that call
// returns only after the modal dialog has been closed.
TEST_F(ProtectionDialogTest, TheShowFunctionsHandBackWhatTheUserConfirmed)
{
    QString hash = QStringLiteral("unchanged");
    WhenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TFormProtocolProtect *>(modal);
        // ASSERT_NE needs a function returning void, which this lambda is; on failure it leaves
        // only the lambda, not the test.
        ASSERT_NE(dialog, nullptr);
        dialog->rbWithPassword->click();
        dialog->edPassword->setText(QStringLiteral("geheim"));
        dialog->edPasswordConfirm->setText(QStringLiteral("geheim"));
        dialog->btnOK->click();
    });
    ASSERT_TRUE(ShowProtocolProtect(nullptr, hash));
    EXPECT_EQ(hash, QStringLiteral("3979056419"));

    // Cancelling must return false and leave the caller's text untouched, so hash is set back to a
    // known word first.
    WhenModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    hash = QStringLiteral("unchanged");
    EXPECT_FALSE(ShowProtocolProtect(nullptr, hash));
    EXPECT_EQ(hash, QStringLiteral("unchanged"));

    WhenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TFormProtocolUnprotect *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->edPassword->setText(QStringLiteral("geheim"));
        dialog->btnOK->click();
    });
    EXPECT_TRUE(ShowProtocolUnprotect(nullptr, QStringLiteral("3979056419")));
    // A wrong password keeps the dialog open; the user gives up.
    WhenModal([this](QWidget *modal) {
        auto *dialog = qobject_cast<TFormProtocolUnprotect *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->edPassword->setText(QStringLiteral("falsch"));
        dialog->btnOK->click();
        // The refused OK leaves the dialog open, so the reject below is what lets the show
        // function return, with false.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Messages.size(), 1);
        dialog->reject();
    });
    // The handler above is only registered so far and runs inside the next call. Messages has to
    // be empty by then, because the handler expects exactly one.
    Messages.clear();
    EXPECT_FALSE(ShowProtocolUnprotect(nullptr, QStringLiteral("3979056419")));
}
