/*
 * Keeps a driver's grid settings as three entries of the preference store, whose keys share one
 * base made from role and phone. load() and save() build the same keys, so changing the base, a
 * suffix or a value name leaves settings already stored unread, and the defaults appear instead.
 */
#include "workspace_prefs.h"

#include "core/platform/preference_store.h"
#include "workspace_catalog.h"

using namespace Qt::StringLiterals;

namespace {

QString sizeName(WorkspaceIconSize size)
{
    switch (size) {
    case WorkspaceIconSize::small:
        return u"small"_s;
    case WorkspaceIconSize::medium:
        return u"medium"_s;
    case WorkspaceIconSize::large:
        return u"large"_s;
    }
    return u"medium"_s;
}

QString orientationName(WorkspaceOrientation orientation)
{
    return orientation == WorkspaceOrientation::horizontal ? u"horizontal"_s : u"vertical"_s;
}

// Value names are compared exactly; anything else is the default.
WorkspaceIconSize sizeFrom(const std::optional<QString> &name)
{
    // Compares with the names sizeName() writes, so reading and writing cannot drift apart. A new
    // size must join this list too, or it would be read back as medium.
    for (const WorkspaceIconSize size :
         {WorkspaceIconSize::small, WorkspaceIconSize::medium, WorkspaceIconSize::large}) {
        if (name == sizeName(size))
            return size;
    }
    return WorkspaceIconSize::medium;
}

WorkspaceOrientation orientationFrom(const std::optional<QString> &name)
{
    return name == u"horizontal"_s ? WorkspaceOrientation::horizontal
                                   : WorkspaceOrientation::vertical;
}

// Keeps only 0 to 9, so "+1 (23) 4" and "1234" lead to the same key.
QString digitsOf(const QString &phone)
{
    QString digits;
    for (const QChar c : phone) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

} // namespace

WorkspacePrefs WorkspacePrefs::copyWith(const Change &change) const
{
    // A field left unset keeps its present value. An order that is set but empty still counts as a
    // change and replaces the present one.
    return {change.size.value_or(size), change.orientation.value_or(orientation),
            change.order.value_or(order)};
}

int WorkspacePrefs::tilesPerRow() const
{
    switch (size) {
    case WorkspaceIconSize::small:
        return 3;
    case WorkspaceIconSize::medium:
        return 2;
    case WorkspaceIconSize::large:
        return 1;
    }
    return 2;
}

QString WorkspacePrefs::baseKey(const QString &phone, const QString &role)
{
    return u"workspace_prefs_v1_"_s + WorkspaceCatalog::roleKey(role) + u'_' + digitsOf(phone);
}

WorkspacePrefs WorkspacePrefs::load(const PreferenceStore &store, const QString &phone,
                                    const QString &role)
{
    const QString base = baseKey(phone, role);
    return {sizeFrom(store.string(base + u"_size"_s)),
            orientationFrom(store.string(base + u"_ori"_s)),
            store.stringList(base + u"_order"_s).value_or(QStringList())};
}

bool WorkspacePrefs::save(PreferenceStore &store, const QString &phone, const QString &role) const
{
    const QString base = baseKey(phone, role);
    const QString sizeKey = base + u"_size"_s;
    const QString orientationKey = base + u"_ori"_s;
    const QString orderKey = base + u"_order"_s;
    // The update ignores the values handed to it and writes all three settings afresh. It refers
    // to the local keys, so it must have run before save() returns.
    return store.updateKeys({sizeKey, orientationKey, orderKey},
                            [this, &sizeKey, &orientationKey, &orderKey](const auto &) {
                                return PreferenceStore::Values{
                                    {sizeKey, sizeName(size)},
                                    {orientationKey, orientationName(orientation)},
                                    {orderKey, order}};
                            });
}
