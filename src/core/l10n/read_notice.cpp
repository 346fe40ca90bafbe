/*
 * Supplies two load-failure texts by passing their Ukrainian wording through S::u.
 */
#include "read_notice.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

QString ReadNotice::couldNotLoad()
{
    return S::u(u"Не вдалося завантажити дані"_s);
}

QString ReadNotice::retry()
{
    return S::u(u"Повторити"_s);
}
