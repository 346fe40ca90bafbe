#pragma once

#include "core/platform/image_picker.h"

#include <QCoro/QCoroTimer>
#include <QList>

#include <chrono>

// A picker that hands out prepared answers in order (a cancelled pick once they run out), after
// an optional pause as a user takes to choose, and records what it was asked for.
class ScriptedImagePicker final : public ImagePicker
{
public:
    struct Request
    {
        ImageSource source;
        int quality;
    };

    QList<PickedImage> answers;
    QList<Request> requests;
    std::chrono::milliseconds pause{0};

    QCoro::Task<PickedImage> pickImage(ImageSource source, int quality) override
    {
        requests.append({source, quality});
        const PickedImage answer = answers.isEmpty() ? PickedImage{} : answers.takeFirst();
        if (pause.count() > 0) {
            const std::chrono::milliseconds wait = pause;
            co_await QCoro::sleepFor(wait);
        }
        co_return answer;
    }
};
