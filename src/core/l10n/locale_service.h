#pragma once

#include <QObject>
#include <QString>

#include <optional>

class PreferenceStore;

// The interface language: the user's choice, else the device's language when it may be used,
// else English; never Russian. Also the first-run mark of the language choice and a revision
// that rises on every choice, so that the whole interface can be rebuilt even when the code
// stays the same. Listeners learn of every change through changed().

class LocaleService : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView choiceKey = u"app_locale_v1";
    static constexpr QStringView firstRunKey = u"locale_first_run_v1";

    explicit LocaleService(PreferenceStore &store,
                           const QString &deviceLanguageCode = systemLanguageCode(),
                           QObject *parent = nullptr);
    // The language code of the platform's current locale, lower case ("de"); empty for the
    // neutral "C" locale.
    [[nodiscard]] static QString systemLanguageCode();

    // The chosen code, else the device's usable code.
    [[nodiscard]] QString code() const { return m_overrideCode.value_or(m_deviceCode); }
    // The base language of code(), kept ready for the lookups of every frame.
    [[nodiscard]] const QString &baseCode() const { return m_baseCode; }
    [[nodiscard]] QString displayCode() const { return code().toUpper(); }
    [[nodiscard]] std::optional<QString> overrideCode() const { return m_overrideCode; }

    [[nodiscard]] QString deviceLanguageCode() const { return m_deviceLanguageCode; }
    // What the device's language resolves to: itself when usable, else "EN".
    [[nodiscard]] QString deviceResolvedDisplayCode() const { return m_deviceCode.toUpper(); }
    [[nodiscard]] bool isDeviceLanguageSupported() const;
    [[nodiscard]] bool isDeviceRussian() const;

    [[nodiscard]] bool firstRunDone() const { return m_firstRunDone; }
    [[nodiscard]] int revision() const { return m_revision; }

    // Reads the stored choice (ignored when it may not be used) and the first-run mark.
    void init();
    // Chooses a language; a code that may not be used changes nothing. False when the
    // choice could not be stored: it then holds for this run only.
    bool setLocale(const QString &code);
    // Follows the device's language again. False when the stored choice could not be
    // removed: the change then holds for this run only.
    bool clearOverride();

    // Whether the first-run language screen is needed: no first choice was recorded and the
    // device's language is Russian or not in the list.
    bool needsFirstRunLanguagePick();
    void markFirstRunComplete(bool notify = true);

Q_SIGNALS:
    void changed();

private:
    void setOverride(std::optional<QString> code);

    PreferenceStore &m_store;
    QString m_deviceLanguageCode;
    QString m_deviceCode;
    std::optional<QString> m_overrideCode;
    QString m_baseCode;
    bool m_firstRunDone = false;
    int m_revision = 0;
};
