#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class PreferenceStore;

// The office user's choice of one driver of a company: the list offered for a search, with the
// chosen driver (or else the one picked last on this computer for the company) at the top, and
// the driver picked last picked again by itself when the choice opens empty.
class PlannerDriverPickerModel final : public QObject
{
    Q_OBJECT

public:
    struct Driver
    {
        QString phone{}; // digits
        QString name{}; // trimmed; may be empty

        friend bool operator==(const Driver &, const Driver &) = default;
    };

    // drivers: the company's users as the backend lists them ("phone", "name").
    PlannerDriverPickerModel(QString companyId, const QList<QMap<QString, QString>> &drivers,
                             QString selectedPhone, PreferenceStore &preferences,
                             QObject *parent = nullptr);

    // Reads the driver picked last and picks him again when nothing is chosen and he is among
    // the drivers. Nothing is written.
    void start();

    [[nodiscard]] static QString preferenceKey(const QString &companyId);

    [[nodiscard]] const QString &selectedPhone() const { return m_selectedPhone; }
    [[nodiscard]] const QString &rememberedPhone() const { return m_remembered; }
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    // The text of the field for a phone: "name · +phone", "+phone", or empty for none.
    [[nodiscard]] QString labelFor(const QString &phone) const;
    // The drivers in list order, those the search text matches.
    [[nodiscard]] QList<Driver> sortedFiltered() const;

    void setSearchText(const QString &text);
    // The owner's choice changed.
    void setSelectedPhone(const QString &phone);
    // A driver picked from the list: remembered for the company and chosen; the search ends.
    void pick(const QString &phone);
    // The choice emptied; the driver picked last stays remembered.
    void clear();

Q_SIGNALS:
    // The chosen driver's phone digits; empty when the choice was cleared.
    void picked(const QString &phone);
    void changed();

private:
    QString m_companyId;
    QList<Driver> m_drivers;
    QString m_selectedPhone;
    PreferenceStore &m_preferences;
    QString m_remembered;
    QString m_searchText;
};
