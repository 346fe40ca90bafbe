#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// The question whether a traffic jam whose mark has run out is still there.
struct TrafficJamQuestion
{
    QString alertId{};
    QString locationName{};

    [[nodiscard]] static QString title();
    [[nodiscard]] QString text() const;
    // The button that clears the mark for everybody, and the one that keeps it 30 min more.
    [[nodiscard]] static QString goneButton();
    [[nodiscard]] static QString stillThereButton();

    friend bool operator==(const TrafficJamQuestion &, const TrafficJamQuestion &) = default;
};

// The notice that the owner moved the driver, mid-shift, from one company to another.
struct LogisticsSwitchNotice
{
    QString fromCompanyId{};
    QString toCompanyId{};

    [[nodiscard]] static QString title();
    [[nodiscard]] QString text() const;
    [[nodiscard]] static QString closeButton();

    friend bool operator==(const LogisticsSwitchNotice &, const LogisticsSwitchNotice &) = default;
};

// The dialogs the driver screen's controller puts to the driver, shown by the screen. The
// controller holds it through a QPointer: once the screen is gone, nothing more is asked.
class DriverPrompts : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // True: the jam is still there; false: it is gone; none: the driver dismissed the question.
    virtual QCoro::Task<std::optional<bool>> askTrafficJamStillThere(TrafficJamQuestion question)
        = 0;
    // Completes when the driver has closed the notice; it cannot be dismissed otherwise.
    virtual QCoro::Task<> showLogisticsSwitched(LogisticsSwitchNotice notice) = 0;
};
