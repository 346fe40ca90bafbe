#pragma once

#include <QUrl>

// Which file addresses of chat rows the program touches: a row's addresses are whatever its
// writer put there, so only those of the configured storage host are loaded (another host would
// learn who reads the thread, and when, and a local or network-share address would be read from
// the reader's machine).
namespace ChatPhotoLink {

// Loaded as a thumbnail or a file to open: addresses of the storage host, over its own scheme
// (https, or http where the storage itself is served over http, as a local backend is).
[[nodiscard]] bool mayLoad(const QUrl &address, const QUrl &storageRoot);

} // namespace ChatPhotoLink
