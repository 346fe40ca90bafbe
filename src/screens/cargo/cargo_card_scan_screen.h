#pragma once

#include "core/auth/auth_session.h"
#include "core/cargo/cargo_card_service.h"
#include "core/platform/image_picker.h"
#include "core/platform/launched_task.h"

#include <QWidget>

#include <memory>
#include <optional>

class AppBar;
class CargoCardScanService;
class Notices;
class QLineEdit;
class QStackedWidget;
class ScreenNavigator;

// Where a driver links his cargo card once: by a photo of the card (camera or gallery), by
// typing its number, or by taking the card numbered from his phone. It closes with the session
// that carries the linked card, or with nothing when left by its back button. A number the
// office has not entered yet becomes the driver's card; a refused number, or a text that is no
// card number, leaves him on the screen with a notice.
class CargoCardScanScreen final : public QWidget
{
    Q_OBJECT
public:
    enum class NoticeTone {
        plain,
        // Red, shown for 4 s.
        failure,
    };
    Q_ENUM(NoticeTone)

    struct Services
    {
        CargoCardService &cards;
        CargoCardScanService &cardScan;
        ImagePicker &picker;
    };

    // What the screen of a window works with besides the desktop's photos: the card services,
    // the window's notices and its navigator.
    struct WindowServices
    {
        CargoCardService &cards;
        CargoCardScanService &cardScan;
        Notices &notices;
        ScreenNavigator &navigator;
    };

    CargoCardScanScreen(AuthSession session, WindowServices services, QWidget *parent = nullptr);
    CargoCardScanScreen(AuthSession session, Services services, ScreenNavigator &navigator,
                        QWidget *parent = nullptr);
    ~CargoCardScanScreen() override;

    [[nodiscard]] AppBar *bar() const { return m_bar; }
    [[nodiscard]] bool isBusy() const;
    // Leaves the screen with the session the card was linked to, or with nothing.
    void finish(const std::optional<AuthSession> &linked);

Q_SIGNALS:
    void finished(const std::optional<AuthSession> &linked);
    void notice(const QString &text, CargoCardScanScreen::NoticeTone tone);

private:
    void build();
    LaunchedTask scanFrom(ImageSource source);
    LaunchedTask linkTyped();
    LaunchedTask takeAutomaticCard();
    void settleLink(const CargoCardService::Link &link);
    void setBusy(bool busy);

    // The desktop's photos, when the screen was not given a picker.
    std::unique_ptr<ImagePicker> m_ownPicker;
    AuthSession m_session;
    Services m_services;
    ScreenNavigator &m_navigator;
    AppBar *m_bar;
    QStackedWidget *m_pages;
    QLineEdit *m_number;
    bool m_finished = false;
};
