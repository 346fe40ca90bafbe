#pragma once

#include "core/models/fleet/cargo_field_kind.h"
#include "core/recognition/cargo_ocr_multi_result.h"
#include "rig_dialog_results.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The form of the container pickup and drop dialog: container and seal rows that only grow,
// the container's exterior markings, the chassis seen on the same photo, damage, and the
// exterior, seal and damage photos. Photos of a row are read by the row's scan button; an
// exterior photo (of any container row) spreads what it shows over the whole form.
class ContainerPickupForm final : public QObject
{
    Q_OBJECT
public:
    enum class Field {
        containerType,
        tareKg,
        maxGrossKg,
        payloadKg,
        cubatureM3,
        chassisPlate,
        chassisBoard,
        damageText,
    };
    static constexpr std::size_t fieldCount = 8;

    // Opens with one container row and one seal row holding the values given.
    ContainerPickupForm(const QString &container, const QString &seal, QObject *parent = nullptr);

    [[nodiscard]] const QStringList &containers() const { return m_containers; }
    [[nodiscard]] const QStringList &seals() const { return m_seals; }
    [[nodiscard]] QString text(Field field) const;
    [[nodiscard]] bool hasDamage() const { return m_hasDamage; }
    [[nodiscard]] bool linksChassis() const { return m_linkChassis; }
    // Empty for none.
    [[nodiscard]] QString status() const { return m_status; }
    [[nodiscard]] QString exteriorPhoto() const { return m_exteriorPhoto; }
    [[nodiscard]] QString sealPhoto() const { return m_sealPhoto; }
    [[nodiscard]] QString damagePhoto() const { return m_damagePhoto; }

    // What the driver does.
    void addContainer();
    void addSeal();
    void typeContainer(qsizetype row, const QString &text);
    void typeSeal(qsizetype row, const QString &text);
    void typeText(Field field, const QString &text);
    void setHasDamage(bool hasDamage);
    void setLinkChassis(bool link);
    // The photo of a row's report button: the exterior photo for a container row, the seal
    // photo for a seal row.
    void takeRowPhoto(CargoFieldKind kind, const QString &path);
    void takeDamagePhoto(const QString &path);
    // A message for the driver, a recognition or photo error among them.
    void setStatus(const QString &status);

    // A row's scan, as its button reports it: the whole result first, then the row's value.
    void takeRowScan(CargoFieldKind kind, const CargoOcrMultiResult &scan);
    void takeRowValue(CargoFieldKind kind, qsizetype row, const QString &value);

    // The report; none while no container row holds a number.
    [[nodiscard]] std::optional<ContainerPickupResult> result() const;

Q_SIGNALS:
    // Anything of the form changed, rows added among it.
    void changed();

private:
    void applyExteriorScan(const CargoOcrMultiResult &scan);
    void setChassisPlate(const QString &plate);
    [[nodiscard]] QString &textOf(Field field);

    QStringList m_containers;
    QStringList m_seals;
    std::array<QString, fieldCount> m_texts{};
    bool m_hasDamage = false;
    bool m_linkChassis = false;
    // The chassis board number was typed by the driver, rather than read with a plate.
    bool m_boardFromDriver = false;
    QString m_status;
    QString m_exteriorPhoto;
    QString m_sealPhoto;
    QString m_damagePhoto;
};
