/*
 * Replaces the initial password's token with a mask, optionally translating the result.
 */
#include "initial_password_text.h"

#include "core/l10n/overlay_tables.h"
#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

namespace InitialPasswordText {

QString mask()
{
    return u"••••"_s;
}

QString masked(const QString &textWithToken)
{
    return QString(textWithToken).replace(OverlayTables::initialPasswordToken, mask());
}

QString shown(const QString &textWithToken)
{
    // Masking comes first because the translation keys hold the mask, not the token.
    return S::u(masked(textWithToken));
}

} // namespace InitialPasswordText
