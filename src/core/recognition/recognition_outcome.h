#pragma once

#include <QString>

// What a recognition step gives: its value, or why there is none. A recogniser that cannot read
// a picture (no data, an unreadable file, an engine failure) is an error, told apart from a
// picture without text, whose value is simply empty.
template<typename T> struct RecognitionOutcome
{
    T value{};
    // Empty when the step succeeded.
    QString error{};

    [[nodiscard]] bool failed() const { return !error.isEmpty(); }

    [[nodiscard]] static RecognitionOutcome failure(QString why)
    {
        return RecognitionOutcome{.value = T{}, .error = std::move(why)};
    }
};
