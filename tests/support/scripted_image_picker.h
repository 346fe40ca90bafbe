#pragma once

#include "core/platform/clock.h"
#include "core/platform/image_picker.h"

#include <QList>

#include <chrono>
#include <optional>

// A picker that hands out prepared answers in order (a cancelled pick once they run out), after
// an optional pause on the test's clock as a user takes to choose, and records what it was asked
// for.
class ScriptedImagePicker final : public ImagePicker
{
public:
    struct Request
    {
        ImageSource source;
        int quality;
    };
    struct Pause
    {
        Clock *clock;
        std::chrono::milliseconds length;
    };

    QList<PickedImage> answers;
    QList<Request> requests;
    std::optional<Pause> pause;

    Guarded<PickedImage> pickImage(ImageSource source, int quality) override
    {
        requests.append({source, quality});
        const PickedImage answer = answers.isEmpty() ? PickedImage{} : answers.takeFirst();
        if (pause) {
            auto choosing = pause->clock->sleep(pause->length);
            co_await choosing;
        }
        co_return answer;
    }
};
