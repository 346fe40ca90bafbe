#pragma once

#include "core/models/gates/gate_role.h"

#include <QString>

// The title and one-line hint of each gate role, as the gate-point dialog and the pin editor show
// them. A role is given by its word (a GateRole value name, in any case and with blanks around
// it); a word that is no role is its own title, untranslated.
class GateRoleLabels
{
public:
    // "Точка" for an empty word.
    [[nodiscard]] static QString title(const QString &roleWord);
    // Empty for a word that is no role.
    [[nodiscard]] static QString hint(const QString &roleWord);
    [[nodiscard]] static QString titleFor(GateRole role);
};
