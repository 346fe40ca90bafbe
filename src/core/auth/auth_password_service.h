#pragma once

#include <QString>

class Clock;
class PreferenceStore;

// The shared pieces of passwords on this device: the generator of secure passwords, the
// per-phone flags that decide whether the migration prompt asks the user to leave the initial
// password, the cool-down of reset requests, and the two message texts.
//
// Flags live per phone (digits) and device: "auth_pw_changed_v1_", "auth_pw_later_v1_" and
// "auth_pw_prompted_v1_" followed by the phone; the cool-down end, in milliseconds since the
// epoch on the device's clock, under "auth_forgot_cooldown_ms_" and the phone.
class AuthPasswordService
{
public:
    static constexpr int generatedLength = 8;
    // No I, O, 0 or 1, which read alike.
    static constexpr QStringView generatorAlphabet = u"ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static constexpr qint64 resetCooldownMs = 180 * 1000;

    AuthPasswordService(PreferenceStore &preferences, Clock &clock);

    // Eight characters of the alphabet, each drawn uniformly from the system's secure source.
    [[nodiscard]] static QString generateSecure();

    [[nodiscard]] bool hasChangedPassword(const QString &phone) const;
    [[nodiscard]] bool isLaterDismissed(const QString &phone) const;
    [[nodiscard]] bool wasPrompted(const QString &phone) const;
    // Sets the changed flag and drops the later flag.
    void markPasswordChanged(const QString &phone);
    void markLater(const QString &phone);
    // The account signed in with a one-time password, so an administrator gave it a new one:
    // what this device remembers of an earlier change or "later" no longer holds.
    void markOneTimeSignIn(const QString &phone);
    void markPrompted(const QString &phone);
    // Never after a change or a "later" from this device; else always when forced (a sign-in
    // with the initial password), otherwise once.
    [[nodiscard]] bool shouldPromptMigrate(const QString &phone, bool force) const;

    // Whether a reset request for the phone was filed from this device within the cool-down.
    [[nodiscard]] bool resetCooldownActive(const QString &phone) const;
    void startResetCooldown(const QString &phone);

    // What the administrator sends to the user's own phone after a reset: it carries the new
    // password.
    [[nodiscard]] static QString forgotPasswordMessage(const QString &companyId,
                                                       const QString &newPassword,
                                                       const QString &phone);
    // What the user may send to his own phone after a change: it says that the password was
    // changed and never carries it.
    [[nodiscard]] static QString confirmationMessage(const QString &companyId,
                                                     const QString &phone);

private:
    [[nodiscard]] bool flag(const QString &prefix, const QString &phone) const;

    PreferenceStore &m_preferences;
    Clock &m_clock;
};
