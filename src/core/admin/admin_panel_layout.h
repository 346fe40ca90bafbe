#pragma once

#include "core/auth/auth_session.h"

#include <QList>
#include <QString>

// What the administration panel of one company shows a session: its tabs in order, its title
// and its drawer's entries. The tabs are chosen by the effective roles (the settings, only to
// who may change them) and by all the roles held (the chat, the live list and the route editor
// of every office role).
class AdminPanelLayout
{
public:
    enum class Panel {
        users,
        carrier,
        groupChat,
        reporting,
        messengers,
        fleetChat,
        live,
        route,
    };

    struct Tab
    {
        Panel panel = Panel::live;
        QString label{};
        // Names the company of a panel that keeps a company's state, so that a panel of another
        // company is a new panel; empty for the others.
        QString key{};
        // The fleet chat's planning mode.
        bool planning = false;

        friend bool operator==(const Tab &, const Tab &) = default;
    };

    [[nodiscard]] static QList<Tab> tabsFor(const AuthSession &session, const QString &companyId);
    // Whether the session may manage the accounts of the company: an administrator's own
    // (home) company, or any company in platform mode. The backend lets an administrator
    // change no account of a linked company, so there is nothing to offer there.
    [[nodiscard]] static bool managesAccountsOf(const AuthSession &session,
                                                const QString &companyId);
    [[nodiscard]] static QString title(const AuthSession &session);
    // The drawer's entry of the company's CMR notes.
    [[nodiscard]] static bool offersCmrList(const AuthSession &session);
    // The drawer's way back to the super-administrator hub.
    [[nodiscard]] static bool offersHub(const AuthSession &session);
};
