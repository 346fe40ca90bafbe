#pragma once

#include "core/auth/auth_session.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class DrawerTile;
class LanguageSwitch;
class LocaleService;
class QFrame;
class QLabel;
class ScreenNavigator;

// The side drawer that most homes share, over the left of its screen: a header with the
// product and the user, the caller's entries, then the language row and the way out. Choosing
// any entry closes it; so does a click beside it.
class AppSideDrawer final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        // The language in use, shown in the language row.
        const LocaleService &locale;
        LanguageSwitch &languages;
        // Where the way out asks for the sign-out.
        ScreenNavigator &navigator;
    };

    // items: the caller's entries in their order (tiles, and sections holding tiles).
    AppSideDrawer(const AuthSession &session, const QList<QWidget *> &items,
                  const std::optional<QString> &subtitle, Services services, QWidget *screen);

    [[nodiscard]] static DrawerTile *tile(const QString &icon, const QString &label,
                                          std::function<void()> action,
                                          std::optional<QColor> iconColor = std::nullopt);

    void open();
    void close();
    [[nodiscard]] bool isOpen() const { return isVisible(); }

    [[nodiscard]] const QList<QWidget *> &items() const { return m_items; }
    [[nodiscard]] QString header() const;
    // The language row's line: the language in use, or the device's while none was chosen.
    [[nodiscard]] QString languageLine() const;
    [[nodiscard]] DrawerTile *signOutTile() const { return m_signOut; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QWidget *buildHeader(const AuthSession &session,
                                       const std::optional<QString> &subtitle);
    [[nodiscard]] QWidget *buildLanguageRow(LanguageSwitch &languages);
    void showLanguage();
    void fitScreen();

    const LocaleService &m_locale;
    QFrame *m_panel;
    QList<QWidget *> m_items;
    QLabel *m_header = nullptr;
    QLabel *m_language = nullptr;
    DrawerTile *m_signOut = nullptr;
};
