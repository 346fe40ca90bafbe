#include "chat_photo_link.h"

using namespace Qt::StringLiterals;

namespace ChatPhotoLink {

bool mayOpen(const QUrl &address, const QUrl &storageRoot)
{
    constexpr int httpsPort = 443;
    return address.isValid() && address.scheme() == u"https"_s && address.userInfo().isEmpty()
        && !storageRoot.host().isEmpty()
        && address.host().compare(storageRoot.host(), Qt::CaseInsensitive) == 0
        && address.port(httpsPort) == storageRoot.port(httpsPort);
}

} // namespace ChatPhotoLink
