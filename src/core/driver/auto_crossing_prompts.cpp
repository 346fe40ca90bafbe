/*
 * Turns a crossing or an open question into display texts, putting the place name in at {name}.
 * Both types are plain values that can be compared; the direction alone picks the wording.
 */
#include "auto_crossing_prompts.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

QString CrossingNotice::text() const
{
    const S::Values values{{u"name"_s, placeName}};
    if (isEntry())
        return S::fmt(u"s_v_yizd_zafiksovano_name_42b4213e"_s, values,
                      u"📥 В'їзд зафіксовано: {name}"_s);
    return S::fmt(u"s_vyyizd_zafiksovano_name_db3c3c0a"_s, values,
                  u"📤 Виїзд зафіксовано: {name}"_s);
}

QString CrossingNotice::mistakeLabel()
{
    return S::u(u"Помилка"_s);
}

GateRoleQuestion GateRoleQuestion::about(const QString &placeName, GateDirection suggested)
{
    // The mark changes the label, not the answer: with in suggested, the labels are "📥 В'їзд ✓"
    // and "📤 Виїзд", and each keeps its own direction. The cancel choice does not pass through
    // here, so it is never marked.
    const auto marked = [suggested](const QString &label, GateDirection direction) {
        return direction == suggested ? label + u" ✓"_s : label;
    };
    return {
        .title = S::u(u"В'їзд чи виїзд?"_s),
        .body = S::fmt(u"gate_role_question_body"_s, {{u"name"_s, placeName}},
                       u"Точка «{name}»: яка дія? (в'їзд і виїзд на одній брамці)"_s),
        .choices = {{marked(S::u(u"📥 В'їзд"_s), GateDirection::in), GateDirection::in},
                    {marked(S::u(u"📤 Виїзд"_s), GateDirection::out), GateDirection::out},
                    {S::u(u"Скасувати"_s), std::nullopt}},
    };
}
