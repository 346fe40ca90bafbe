#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The tones in which the driver's panels and choosers draw a part.
enum class DriverTone { plain, dim, green, orange, deepOrange, red, teal, amber, grey };

// One choice of a driver's chooser: the value it gives, its title in its tone, and a smaller
// line under it in its own tone.
template<typename Value> struct DriverChoice
{
    Value value{};
    QString title{};
    QString subtitle{};
    DriverTone tone = DriverTone::plain;
    DriverTone subtitleTone = DriverTone::dim;

    friend bool operator==(const DriverChoice &, const DriverChoice &) = default;
};

// A chooser as shown: its title, the lines of text under it, and its choices in order. It gives
// the value of the choice taken, or nothing when the driver backs out.
template<typename Value> struct DriverChoices
{
    QString title{};
    QStringList notes{};
    QList<DriverChoice<Value>> choices{};

    [[nodiscard]] QList<Value> values() const
    {
        QList<Value> values;
        for (const DriverChoice<Value> &choice : choices)
            values.append(choice.value);
        return values;
    }
    [[nodiscard]] std::optional<DriverChoice<Value>> find(Value value) const
    {
        for (const DriverChoice<Value> &choice : choices) {
            if (choice.value == value)
                return choice;
        }
        return std::nullopt;
    }

    friend bool operator==(const DriverChoices &, const DriverChoices &) = default;
};
