/*
 * Lists the languages with their pack state and switches between a chosen override and the
 * device's language. Both ways of switching share the busy flag, which drops a second switch while
 * one is running. In both, a pack is loaded before the locale changes, because that change
 * rebuilds the screens that read from it.
 */
#include "language_switch.h"

#include "core/l10n/s.h"
#include "core/l10n/supported_languages.h"
#include "core/l10n/translation.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

LanguageSwitch::LanguageSwitch(Translation &translation, DataSender &sender, QObject *parent)
    : QObject(parent)
    , m_translation(translation)
    , m_sender(sender)
{
}

QList<LanguageSwitch::Choice> LanguageSwitch::choices() const
{
    const LocaleService &locale = m_translation.locale();
    const bool followsDevice = !locale.overrideCode().has_value();
    // The device row has an empty code, which tells it from the languages. A device code "pt"
    // resolved to "EN" reads "PT → EN".
    QList<Choice> rows{{
        .code = {},
        .title = u"📱 "_s + S::get(u"device_language"_s),
        .subtitle
        = locale.deviceLanguageCode().toUpper() + u" → "_s + locale.deviceResolvedDisplayCode(),
        .current = followsDevice,
    }};
    for (const SupportedLanguage &language : SupportedLanguages::all()) {
        const bool ready = m_translation.packs().isPackReady(language.code);
        // With no override only the device row is current; with one, only the row whose code
        // equals it, and none if the list lacks that code.
        rows.append({
            .code = language.code,
            .title = language.nativeName,
            .subtitle = language.code + (ready ? u" · full"_s : u" · EN interim"_s),
            .current = !followsDevice && locale.overrideCode() == language.code,
        });
    }
    return rows;
}

QString LanguageSwitch::buttonLabel() const
{
    const LocaleService &locale = m_translation.locale();
    return (locale.overrideCode() ? QString() : u"📱"_s) + locale.displayCode();
}

void LanguageSwitch::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void LanguageSwitch::applyLanguage(const QString &code)
{
    if (!m_busy)
        launch(apply(code));
}

LaunchedTask LanguageSwitch::apply(QString code)
{
    LanguagePackService &packs = m_translation.packs();
    // Read once before the wait, so the branch taken and the signal at the end agree even if the
    // pack's state changes meanwhile.
    const bool ready = packs.isPackReady(code);
    setBusy(true);
    if (ready) {
        packs.ensureLoaded(code);
    } else {
        const MessagingBackend::LanguageRequest request{
            .deviceLocale = m_translation.locale().deviceLanguageCode(),
            .requestedLang = code,
            .driverPhone = {},
            .note = requestNote.toString()};
        // The old language stays in use during this wait, with busy set; the locale changes only
        // after it.
        const bool sent = co_await m_sender.submitLanguageRequest(request);
        Q_UNUSED(sent) // the language is set whether or not the request went out
        packs.ensureLoaded(u"en"_s);
    }
    m_translation.locale().setLocale(code);
    setBusy(false);
    // Comes after the busy signal, so the progress dialog can go before the notice of the request
    // appears.
    if (!ready)
        Q_EMIT packRequested();
}

void LanguageSwitch::followDeviceLanguage()
{
    if (m_busy)
        return;
    LocaleService &locale = m_translation.locale();
    setBusy(true);
    // The display code is lowered to serve as a pack code: "DE" loads "de".
    m_translation.packs().ensureLoaded(locale.deviceResolvedDisplayCode().toLower());
    locale.clearOverride();
    setBusy(false);
}
