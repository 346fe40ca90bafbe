#pragma once

#include "core/auth/auth_session.h"
#include "core/cargo/cargo_card_service.h"
#include "core/platform/image_picker.h"
#include "core/platform/launched_task.h"

#include <QWidget>

class CargoCardScanService;
class QLineEdit;
class QStackedWidget;

// Where a driver links his cargo card once: by a photo of the card (camera or gallery), by
// typing its number, or by taking the card numbered from his phone. It ends with the session
// that carries the linked card; a refused or unknown number leaves the driver on the screen
// with a notice.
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

    CargoCardScanScreen(AuthSession session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] bool isBusy() const;

Q_SIGNALS:
    // The screen is done: the session with the linked card and profile.
    void finished(const AuthSession &session);
    void notice(const QString &text, CargoCardScanScreen::NoticeTone tone);

private:
    LaunchedTask scanFrom(ImageSource source);
    LaunchedTask linkTyped();
    LaunchedTask takeAutomaticCard();
    void settleLink(const CargoCardService::Link &link);
    void setBusy(bool busy);

    AuthSession m_session;
    Services m_services;
    QStackedWidget *m_pages;
    QLineEdit *m_number;
};
