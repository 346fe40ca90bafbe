#pragma once

#include <QUrl>

// Which photo addresses of chat rows may be handed to the browser: only https addresses of
// the configured storage host, since a row's addresses are whatever its writer put there.
namespace ChatPhotoLink {

[[nodiscard]] bool mayOpen(const QUrl &address, const QUrl &storageRoot);

} // namespace ChatPhotoLink
