#pragma once

#include "core/auth/auth_session.h"
#include "core/platform/guarded.h"

#include <QObject>
#include <QString>

class DataSender;

// Attaches the driver's cargo card and the company profile to the signed-in session: the card
// the backend knows for the driver (issued when there is none), or the card whose number the
// driver scanned or typed.
class CargoCardService final : public QObject
{
    Q_OBJECT

public:
    // What became of a card number the driver gave.
    enum class LinkOutcome {
        linked,
        // The text is no card number: nothing is linked, and no card is issued in its place.
        notACardNumber,
        // The cards could not be read: nothing is linked.
        lookupFailed,
        // The card is another driver's, or the backend linked none or another number.
        refused,
    };

    struct Link
    {
        LinkOutcome outcome = LinkOutcome::refused;
        // The session with the linked card and profile; unchanged unless linked.
        AuthSession session;
    };

    explicit CargoCardService(DataSender &sender, QObject *parent = nullptr);

    // The driver's card (by phone, or the session's card number while it is his or nobody's),
    // else one issued now when the backend knows him without one, else the card made from his
    // phone on this device; with the company profile, or the default one. Never fails for want
    // of data.
    Guarded<AuthSession> enrichSession(AuthSession session);
    // Links the card of that number to the driver: a free card or his own, or, for a number
    // the backend does not know yet, a new card of that number in his company.
    Guarded<Link> enrichSessionWithScannedCard(QString cardNumber, AuthSession session);

private:
    Guarded<AuthSession> withCardAndProfile(AuthSession session, CargoCard card);

    DataSender *m_sender;
};
