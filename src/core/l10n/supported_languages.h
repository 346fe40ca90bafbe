#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// The texts' own language, and the language every missing translation falls back to.
inline const QString ukrainianCode = QStringLiteral("uk");
inline const QString englishCode = QStringLiteral("en");

// One language a user may choose: its code and its name in itself.
struct SupportedLanguage
{
    QString code;
    QString nativeName;

    friend bool operator==(const SupportedLanguage &, const SupportedLanguage &) = default;
};

// The fixed list of the interface languages a user may choose. Russian is not among them,
// and no code that starts with "ru" is ever allowed.
class SupportedLanguages
{
public:
    // The 59 languages in the order the pickers show them.
    [[nodiscard]] static const QList<SupportedLanguage> &all();

    // Whether a code may be the interface language: not empty, not Russian, and equal to
    // or the beginning of a listed code (so "en" is allowed, "en_US" is not).
    [[nodiscard]] static bool isAllowed(const QString &code);

    [[nodiscard]] static bool isRussian(const QString &code);

    // The entry of a code, also one with a region part ("pt_BR" gives Português); English
    // when no entry matches.
    [[nodiscard]] static SupportedLanguage resolve(const QString &code);

    // The locales of the listed codes, for the toolkit's list of supported locales.
    [[nodiscard]] static QList<QLocale> locales();
};
