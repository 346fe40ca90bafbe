/*
 * Looks up the code and the label of a terminal phase in one constant table indexed by the enum
 * value, so a new phase needs a row at the same position.
 */
#include "terminal_phase.h"

#include "core/l10n/s.h"

#include <QStringView>

#include <array>

namespace TerminalPhases {

namespace {

struct Phase
{
    QStringView code;
    QStringView label;
};

// In the order of TerminalPhase.
constexpr std::array<Phase, 6> phases{{
    {u"general", u"📋 Загальне"},
    {u"gate", u"🚧 Ворота"},
    {u"parking", u"🅿️ Паркінг"},
    {u"office", u"🏢 Офіс"},
    {u"inspection", u"🔍 Інспекція"},
    {u"dock", u"📦 Док / блок"},
}};

} // namespace

QString code(TerminalPhase phase)
{
    // A value past the end of the table makes at() throw std::out_of_range.
    return phases.at(std::size_t(phase)).code.toString();
}

QString label(TerminalPhase phase)
{
    return phases.at(std::size_t(phase)).label.toString();
}

QString localizedLabel(TerminalPhase phase)
{
    return S::u(label(phase));
}

} // namespace TerminalPhases
