#pragma once

#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

class Clock;

// Carries one dragged place name from a window to another: the windows are processes of their
// own, so the drag passes through one small JSON file, the last publish winning. A reader looks
// at it (peek) and consumes it (take); a payload is offered for 600 s after it was published.
//
// The file lies in the user's runtime folder, readable by its owner only, and is replaced in
// one step, so another user cannot read or plant a payload and a reader never sees half a file.
// Nothing here fails towards the caller: a payload that cannot be read is no payload.
class DesktopDragBus
{
public:
    static constexpr std::chrono::seconds freshness{600};
    static constexpr QStringView fileName = u"brenmoor_driver_drag.json";

    // folder: where the drag file lives; every window of the user must be given the same one.
    DesktopDragBus(QString folder, const Clock &clock);

    // The user's runtime folder (empty when the system has none, and then nothing is carried).
    [[nodiscard]] static QString userRuntimeFolder();

    [[nodiscard]] QString filePath() const;

    // A text of blanks publishes nothing and leaves an earlier payload in place.
    void publish(const QString &text, const QString &locationId, const QString &driverPhone,
                 const QString &source) const;
    // The fresh payload (every key as read), left in place; an aged one is removed.
    [[nodiscard]] std::optional<QVariantMap> peek() const;
    // The fresh payload, removed, so that it is used once.
    [[nodiscard]] std::optional<QVariantMap> take() const;
    void clear() const;

private:
    QString m_folder;
    const Clock &m_clock;
};
