#include "l10n_text.h"

namespace L10nText {

QString baseLanguage(const QString &code)
{
    // Codes arrive in base form on every lookup; keep that case free of allocations.
    const qsizetype underscore = code.indexOf(QLatin1Char('_'));
    const QString base = underscore < 0 ? code : code.left(underscore);
    for (const QChar c : base) {
        if (c.isUpper())
            return base.toLower();
    }
    return base;
}

QString normalise(const QString &text)
{
    QString result = text.simplified().toLower();
    for (QChar &c : result) {
        const char16_t unit = c.unicode();
        if (unit == u'\u02BC' || unit == u'`' || unit == u'\u2032')
            c = QLatin1Char('\'');
    }
    return result;
}

} // namespace L10nText
