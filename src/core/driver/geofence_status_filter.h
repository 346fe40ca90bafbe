#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

// Which of the geofence engine's status texts the driver screen repaints for: the engine may
// report several a second, the screen follows at most one a second, except for the texts of
// crossings and of questions to the driver, which always pass unless they repeat the last one
// within minRepeatGap.
class GeofenceStatusFilter
{
public:
    static constexpr qint64 minGapMs = 1000;
    static constexpr qint64 minRepeatGapMs = 900;

    // Whether the text passes; a text that passes is the last one from now.
    bool accept(const QString &text, const QDateTime &now);

    // The texts of a crossing or a question to the driver.
    [[nodiscard]] static bool isImportant(QStringView text);

    [[nodiscard]] const QString &lastText() const { return m_lastText; }
    [[nodiscard]] const QDateTime &lastAt() const { return m_lastAt; }

private:
    QString m_lastText;
    QDateTime m_lastAt;
};
