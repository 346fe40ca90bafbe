/*
 * Reads the tips of one place and sends new tips and upvotes, each in its own launched coroutine.
 * The list is never patched locally: a stored tip or a counted upvote starts a fresh load that
 * replaces it whole. Reads and submissions use the same effective location id, so a new tip goes
 * to the place the next load asks for.
 */
#include "terminal_instructions_controller.h"

#include "core/l10n/locale_service.h"
#include "core/l10n/s.h"
#include "core/l10n/supported_languages.h"
#include "core/models/places/location_keys.h"
#include "planning_logging.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

QString TerminalInstructionsPlace::effectiveLocationId() const
{
    // Trimmed first, so an id made only of spaces also falls back to the slug.
    const QString id = locationId.trimmed();
    return id.isEmpty() ? LocationKeys::slug(locationName) : id;
}

TerminalInstructionsController::TerminalInstructionsController(TerminalInstructionsPlace place,
                                                               Services services, QObject *parent)
    : QObject(parent)
    , m_place(std::move(place))
    , m_services(services)
{
}

QString TerminalInstructionsController::readerLanguage() const
{
    return m_services.locale.code();
}

void TerminalInstructionsController::load()
{
    launch(read());
}

LaunchedTask TerminalInstructionsController::read()
{
    m_loading = true;
    m_error.clear();
    Q_EMIT changed();
    const QString locationId = m_place.effectiveLocationId();
    const ReadResult<QString> type = co_await m_services.backend.fetchLocationTypeCode(locationId);
    const ReadResult<QList<TerminalInstruction>> tips
        = co_await m_services.backend.fetchTerminalInstructions(locationId);
    m_loading = false;
    // Only the tips decide whether the load failed; on failure the previous list and type stay as
    // they were.
    if (!tips.ok()) {
        qCWarning(lcPlanning).noquote() << u"[Instructions] load failed: "_s + tips.detail();
        m_error = S::u(u"Не вдалося завантажити інструкції."_s);
        Q_EMIT changed();
        co_return;
    }
    // A failed type read isn't reported: the place is then treated as a terminal and its tips
    // still appear.
    m_type = LocationTypes::fromCode(type.valueOr(u"terminal"_s));
    m_instructions = *tips;
    Q_EMIT changed();
}

void TerminalInstructionsController::add(TerminalPhase phase, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    launch(submit(phase, trimmed));
}

// The text is taken by value so that the coroutine keeps its own copy; a reference to the caller's
// local string would dangle after the first suspension.
LaunchedTask TerminalInstructionsController::submit(TerminalPhase phase, QString text)
{
    const MessagingBackend::TerminalInstructionDraft draft{
        m_place.authorPhone, m_place.effectiveLocationId(), TerminalPhases::code(phase),
        readerLanguage(), text};
    const bool stored = co_await m_services.backend.submitTerminalInstruction(draft);
    // Emitted before the reload starts, so a listener still sees the list without the new tip.
    Q_EMIT added(stored ? AddOutcome::added : AddOutcome::failed);
    if (stored)
        load();
}

void TerminalInstructionsController::upvote(const QString &instructionId)
{
    launch(vote(instructionId));
}

// The id is held by value for the same reason as the text in submit.
LaunchedTask TerminalInstructionsController::vote(QString instructionId)
{
    const bool counted = co_await m_services.backend.upvoteTerminalInstruction(instructionId);
    if (counted)
        load();
}

QString TerminalInstructionsController::originalLine(const TerminalInstruction &instruction)
{
    if (instruction.translatedText.isEmpty() || instruction.translatedText == instruction.text)
        return {};
    return u"Оригінал ("_s + SupportedLanguages::resolve(instruction.sourceLang).nativeName
        + u"): "_s + instruction.text;
}

// The day can differ from the stored one: 23:30 UTC on 31 December reads 01.01 of the next year at
// UTC+2. An invalid time gives an empty string.
QString TerminalInstructionsController::dateText(const QDateTime &createdAt)
{
    return createdAt.toLocalTime().toString(u"dd.MM.yyyy"_s);
}
