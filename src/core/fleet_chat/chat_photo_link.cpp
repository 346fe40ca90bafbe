/*
 * Accepts an address only when its scheme, host and effective port all equal those of the storage
 * root.
 */
#include "chat_photo_link.h"

using namespace Qt::StringLiterals;

namespace ChatPhotoLink {

namespace {

int defaultPort(const QString &scheme)
{
    constexpr int httpsPort = 443;
    constexpr int httpPort = 80;
    return scheme == u"http"_s ? httpPort : httpsPort;
}

bool onStorageHost(const QUrl &address, const QUrl &storageRoot)
{
    const int port = defaultPort(address.scheme());
    // An omitted port counts as the scheme's default, so an https address without one matches a
    // root that spells out 443. An address with user info is refused, and an empty storage host
    // admits nothing.
    return address.isValid() && address.userInfo().isEmpty() && !storageRoot.host().isEmpty()
        && address.host().compare(storageRoot.host(), Qt::CaseInsensitive) == 0
        && address.port(port) == storageRoot.port(defaultPort(storageRoot.scheme()));
}

} // namespace

bool mayLoad(const QUrl &address, const QUrl &storageRoot)
{
    const QString scheme = address.scheme();
    return (scheme == u"https"_s || scheme == u"http"_s) && scheme == storageRoot.scheme()
        && onStorageHost(address, storageRoot);
}

} // namespace ChatPhotoLink
