#pragma once

#include "core/models/places/location_type.h"
#include "core/models/places/terminal_instruction.h"
#include "core/models/trips/terminal_phase.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>
#include <QString>

class DataSender;
class LocaleService;

// Where the tips of a place are read and written, and who writes them.
struct TerminalInstructionsPlace
{
    QString locationId{}; // may be empty: the slug of the name stands in
    QString locationName{};
    QString authorPhone{};
    QString companyId{};
    bool inside = false; // what the opener knows; changes nothing here

    // The given id, else the slug of the name.
    [[nodiscard]] QString effectiveLocationId() const;
};

// The drivers' tips for one place: read with the place's type, most upvoted first; a tip added
// in the reader's language; an upvote (any number per user). A load that fails says so; a
// failed add says so; a failed upvote changes nothing.
class TerminalInstructionsController final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
        const LocaleService &locale;
    };

    enum class AddOutcome { added, failed };

    TerminalInstructionsController(TerminalInstructionsPlace place, Services services,
                                   QObject *parent = nullptr);

    [[nodiscard]] const TerminalInstructionsPlace &place() const { return m_place; }
    [[nodiscard]] const QList<TerminalInstruction> &instructions() const { return m_instructions; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const QString &errorText() const { return m_error; }
    [[nodiscard]] LocationType locationType() const { return m_type; }
    // The reader's language code: what a new tip is written in.
    [[nodiscard]] QString readerLanguage() const;

    void load();
    // Nothing is sent for a blank text.
    void add(TerminalPhase phase, const QString &text);
    void upvote(const QString &instructionId);

    // "Оригінал (<language>): <text>" when the tip shows a translation that differs from the
    // author's text; empty otherwise.
    [[nodiscard]] static QString originalLine(const TerminalInstruction &instruction);
    // dd.MM.yyyy of the day in local time.
    [[nodiscard]] static QString dateText(const QDateTime &createdAt);

Q_SIGNALS:
    void changed();
    void added(AddOutcome outcome);

private:
    LaunchedTask read();
    LaunchedTask submit(TerminalPhase phase, QString text);
    LaunchedTask vote(QString instructionId);

    TerminalInstructionsPlace m_place;
    Services m_services;
    QList<TerminalInstruction> m_instructions;
    bool m_loading = true;
    QString m_error;
    LocationType m_type = LocationType::terminal;
};
