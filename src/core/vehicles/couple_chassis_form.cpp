/*
 * Joins the number form of a chassis with what photos tell about the container on it. Edits and
 * look-ups of the numbers run in m_numbers, scans are folded into m_cargo, and result() combines
 * the two. Changes of m_cargo go through setCargo, which signals only a real difference.
 */
#include "couple_chassis_form.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

CoupleChassisForm::CoupleChassisForm(const VehicleNumberForm::Setup &setup,
                                     VehicleNumberForm::Services services, QObject *parent)
    : QObject(parent)
    , m_numbers(setup.withType(VehicleType::chassis), services)
{
    connect(&m_numbers, &VehicleNumberForm::unitFound, this, [this] {
        if (m_cargo.holdsContainer())
            setKeepContainer(true);
    });
}

QString CoupleChassisForm::keepContainerTitle() const
{
    return S::u(u"Контейнер з фото"_s) + u": "_s + m_cargo.container + u" — "_s
        + S::u(u"зберегти разом"_s);
}

void CoupleChassisForm::takeScan(const CargoOcrMultiResult &scan)
{
    const ChassisPhotoCargo next = m_cargo.withScan(scan);
    // Judged by this scan alone: a photo without a container leaves the status line as it was,
    // even when an earlier photo gave a container.
    const bool containerRead = !scan.results.value(CargoFieldKind::container).value.isEmpty();
    setCargo(next);
    if (containerRead)
        m_numbers.setStatus({.kind = VehicleNumberStatus::Kind::containerReadWithChassis,
                             .number = next.container});
}

void CoupleChassisForm::setKeepContainer(bool keep)
{
    ChassisPhotoCargo next = m_cargo;
    next.keepContainer = keep;
    setCargo(next);
}

std::optional<CoupleChassisResult> CoupleChassisForm::result() const
{
    const std::optional<TakeTruckResult> numbers = m_numbers.result();
    if (!numbers)
        return std::nullopt;
    return m_cargo.resultFor(*numbers);
}

void CoupleChassisForm::setCargo(const ChassisPhotoCargo &cargo)
{
    if (cargo == m_cargo)
        return;
    m_cargo = cargo;
    Q_EMIT cargoChanged();
}
