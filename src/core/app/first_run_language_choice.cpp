/*
 * Holds the highlighted language and applies it in one coroutine guarded by the busy flag.
 * Confirming loads a pack, sets the language, sends an optional request, writes the first-run mark
 * and then announces the choice.
 */
#include "first_run_language_choice.h"

#include "core/l10n/language_gate.h"
#include "core/l10n/translation.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

FirstRunLanguageChoice::FirstRunLanguageChoice(Translation &translation, LanguageGate &gate,
                                               DataSender &sender, QObject *parent)
    : QObject(parent)
    , m_translation(translation)
    , m_gate(gate)
    , m_sender(sender)
{
}

void FirstRunLanguageChoice::select(const QString &code)
{
    m_selectedCode = code;
    Q_EMIT stateChanged();
}

void FirstRunLanguageChoice::confirm(const QString &requestText)
{
    // Also guards the dereference below, since canConfirm is false without a selection.
    if (!canConfirm())
        return;
    launch(apply(*m_selectedCode, requestText.trimmed()));
}

void FirstRunLanguageChoice::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT stateChanged();
}

// The texts are taken by value because the coroutine outlives the call: a select() during a wait
// changes the highlight, not the code being applied.
LaunchedTask FirstRunLanguageChoice::apply(QString code, QString requestText)
{
    setBusy(true);
    LanguagePackService &packs = m_translation.packs();
    // A language without a pack is set all the same and reads English meanwhile.
    packs.ensureLoaded(packs.isPackReady(code) ? code : u"en"_s);
    m_translation.locale().setLocale(code);
    if (!requestText.isEmpty()) {
        const MessagingBackend::LanguageRequest request{
            .deviceLocale = m_translation.locale().deviceLanguageCode(),
            .requestedLang = requestText,
            .driverPhone = {},
            .note = {}};
        const bool sent = co_await m_sender.submitLanguageRequest(request);
        Q_UNUSED(sent) // a failed request never holds up the choice
    }
    const bool notify = true;
    co_await m_gate.markFirstRunComplete(notify);
    // Emitted while still busy, so a confirm() from a listener does nothing.
    Q_EMIT chosen();
    setBusy(false);
}
