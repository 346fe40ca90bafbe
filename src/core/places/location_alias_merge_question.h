#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The question whether a name just used and a name proposed for it are one place.
struct LocationAliasMergeQuestion
{
    QString nameJustUsed{}; // trimmed
    QString proposal{}; // trimmed; differs from the name just used beyond letter case

    // The question about the first proposal that is not the name itself (ignoring case and
    // blanks around it); nothing when there is none.
    [[nodiscard]] static std::optional<LocationAliasMergeQuestion>
    about(const QString &nameJustUsed, const QStringList &proposals)
    {
        const QString name = nameJustUsed.trimmed();
        for (const QString &proposed : proposals) {
            const QString proposal = proposed.trimmed();
            if (!proposal.isEmpty() && proposal.compare(name, Qt::CaseInsensitive) != 0)
                return LocationAliasMergeQuestion{name, proposal};
        }
        return std::nullopt;
    }

    friend bool operator==(const LocationAliasMergeQuestion &, const LocationAliasMergeQuestion &)
        = default;
};
