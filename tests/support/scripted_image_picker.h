#pragma once

#include "core/platform/image_picker.h"

#include <QList>

// A picker that hands out prepared answers in order (a cancelled pick once they run out) and
// records what it was asked for.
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

    QCoro::Task<PickedImage> pickImage(ImageSource source, int quality) override
    {
        requests.append({source, quality});
        co_return answers.isEmpty() ? PickedImage{} : answers.takeFirst();
    }
};
