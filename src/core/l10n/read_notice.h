#pragma once

#include <QString>

// What a person is told where a backend read could not load: what was shown stays shown.
namespace ReadNotice {

// "Не вдалося завантажити дані", in the current language.
[[nodiscard]] QString couldNotLoad();
// "Повторити": the action that reads again.
[[nodiscard]] QString retry();

} // namespace ReadNotice
