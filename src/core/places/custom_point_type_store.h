#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class PreferenceStore;

// The driver's own kinds of gate points on this device (texts typed for a custom point, such as
// "Ваги"), most recent first, offered again when the next point is named.
class CustomPointTypeStore
{
public:
    static constexpr QStringView key = u"custom_gate_point_types_v1";
    static constexpr qsizetype maxTypes = 24;
    static constexpr qsizetype minLength = 2;

    explicit CustomPointTypeStore(PreferenceStore &preferences);

    // The stored kinds, trimmed, without those shorter than two characters.
    [[nodiscard]] QStringList load() const;
    // Puts the trimmed kind first (replacing a spelling that differs only in case) and keeps
    // the newest 24; a kind shorter than two characters is ignored.
    void remember(const QString &type);

private:
    PreferenceStore &m_preferences;
};
