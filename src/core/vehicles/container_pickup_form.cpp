/*
 * Holds what the driver types, photographs and scans for a container pickup and turns it into one
 * result. Texts are stored as entered and cleaned when the result is built, so the driver's typing
 * is not altered on the way. Typing and scanning write to the same rows and fields, and the
 * changed signal tells the view to read them again. The chassis board number also remembers
 * whether the driver typed it, which decides if it survives a new plate.
 */
#include "container_pickup_form.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

namespace {

QString pickupCleaned(const QString &text)
{
    return text.trimmed().toUpper();
}

// The rows' numbers, cleaned, blank ones left out.
QString joinedRows(const QStringList &rows)
{
    QStringList numbers;
    for (const QString &row : rows) {
        const QString number = pickupCleaned(row);
        if (!number.isEmpty())
            numbers.append(number);
    }
    return numbers.join(u", "_s);
}

// A weight as digits alone: a tare typed as "12 300 kg" is 12300.
QString weightDigits(const QString &text)
{
    QString digits;
    for (const QChar character : text) {
        if (character >= u'0' && character <= u'9')
            digits.append(character);
    }
    return digits;
}

void setRow(QStringList &rows, qsizetype row, const QString &text)
{
    // A row outside the list is ignored, though the callers still announce a change.
    if (row >= 0 && row < rows.size())
        rows[row] = text;
}

} // namespace

// Both lists start with one row, even a blank one, and no method here removes rows; the exterior
// scan relies on that when it takes the first container row.
ContainerPickupForm::ContainerPickupForm(const QString &container, const QString &seal,
                                         QObject *parent)
    : QObject(parent)
    , m_containers{container}
    , m_seals{seal}
{
}

QString ContainerPickupForm::text(Field field) const
{
    return m_texts.at(std::size_t(field));
}

// The field's numeric value is the index into the texts. Writing through this reference emits
// nothing, so the caller has to announce the change.
QString &ContainerPickupForm::textOf(Field field)
{
    return m_texts.at(std::size_t(field));
}

void ContainerPickupForm::addContainer()
{
    m_containers.append(QString());
    Q_EMIT changed();
}

void ContainerPickupForm::addSeal()
{
    m_seals.append(QString());
    Q_EMIT changed();
}

void ContainerPickupForm::typeContainer(qsizetype row, const QString &text)
{
    setRow(m_containers, row, text);
    Q_EMIT changed();
}

void ContainerPickupForm::typeSeal(qsizetype row, const QString &text)
{
    setRow(m_seals, row, text);
    Q_EMIT changed();
}

void ContainerPickupForm::typeText(Field field, const QString &text)
{
    // The plate takes its own way in because changing it can clear the board number.
    if (field == Field::chassisPlate)
        setChassisPlate(text);
    else
        textOf(field) = text;
    // A board the driver typed stays when the plate changes; blanking the field gives up that
    // protection.
    if (field == Field::chassisBoard)
        m_boardFromDriver = !text.trimmed().isEmpty();
    Q_EMIT changed();
}

void ContainerPickupForm::setHasDamage(bool hasDamage)
{
    m_hasDamage = hasDamage;
    Q_EMIT changed();
}

void ContainerPickupForm::setLinkChassis(bool link)
{
    m_linkChassis = link;
    Q_EMIT changed();
}

// One path is kept for each of the two kinds, so a later photo of another row replaces it.
void ContainerPickupForm::takeRowPhoto(CargoFieldKind kind, const QString &path)
{
    if (kind == CargoFieldKind::container)
        m_exteriorPhoto = path;
    else if (kind == CargoFieldKind::seal)
        m_sealPhoto = path;
    Q_EMIT changed();
}

void ContainerPickupForm::takeDamagePhoto(const QString &path)
{
    m_damagePhoto = path;
    Q_EMIT changed();
}

void ContainerPickupForm::setStatus(const QString &status)
{
    m_status = status;
    Q_EMIT changed();
}

// For a seal just the photo is kept here; its number comes in through takeRowValue().
void ContainerPickupForm::takeRowScan(CargoFieldKind kind, const CargoOcrMultiResult &scan)
{
    const QString path = scan.imagePath.value_or(QString()).trimmed();
    if (!path.isEmpty())
        takeRowPhoto(kind, path);
    // Container rows read the container's side: number, markings and chassis at once.
    if (kind == CargoFieldKind::container)
        applyExteriorScan(scan);
}

void ContainerPickupForm::takeRowValue(CargoFieldKind kind, qsizetype row, const QString &value)
{
    // A scan that read nothing leaves the row as the driver had it.
    if (value.isEmpty())
        return;
    if (kind == CargoFieldKind::container) {
        setRow(m_containers, row, value);
        Q_EMIT changed();
        // Leaves before the status is set, since the exterior scan writes a fuller status line for
        // containers. Any other kind is treated as a seal below.
        return;
    }
    setRow(m_seals, row, value);
    setStatus(u"OCR: "_s + value);
}

void ContainerPickupForm::applyExteriorScan(const CargoOcrMultiResult &scan)
{
    QStringList parts;
    const QString container = scan.results.value(CargoFieldKind::container).value;
    if (!container.isEmpty()) {
        // The scanned row takes the number itself; the first row only when it is still empty,
        // so that a number the driver typed there is never lost.
        if (m_containers.first().trimmed().isEmpty())
            m_containers.first() = container;
        parts.append(container);
    }
    const auto takeMarking
        = [&](Field field, const std::optional<QString> &value, const QString &part) {
              // A marking that was not read leaves its field alone and adds nothing to the status
              // line.
              if (!value || value->isEmpty())
                  return;
              textOf(field) = *value;
              parts.append(part);
          };
    const QString type = scan.containerType.value_or(QString());
    const QString tare = scan.tareKg.value_or(QString());
    takeMarking(Field::containerType, scan.containerType,
                S::fmt(u"ocr_hint_type"_s, {{u"v"_s, type}}, u"тип {v}"_s));
    takeMarking(Field::tareKg, scan.tareKg,
                S::fmt(u"ocr_hint_tare"_s, {{u"kg"_s, tare}}, u"тара {kg} кг"_s));
    takeMarking(Field::maxGrossKg, scan.maxGrossKg,
                u"max gross "_s + scan.maxGrossKg.value_or(QString()));
    takeMarking(Field::payloadKg, scan.payloadKg,
                u"payload "_s + scan.payloadKg.value_or(QString()));
    takeMarking(Field::cubatureM3, scan.cubatureM3, scan.cubatureM3.value_or(QString()) + u" m³"_s);

    // A plate recognised as a truck's is used when the scan has no chassis entry. A chassis entry
    // with an empty value still wins, and then no plate is taken.
    const auto chassis = scan.results.constFind(CargoFieldKind::chassis);
    const QString plate = chassis != scan.results.cend()
        ? chassis->value
        : scan.results.value(CargoFieldKind::truck).value;
    if (!plate.isEmpty()) {
        // Must precede the board number below: a changed plate clears a board that was not typed,
        // and in the other order that would wipe the one just read.
        setChassisPlate(plate);
        m_linkChassis = true;
        parts.append(S::fmt(u"ocr_hint_chassis"_s, {{u"v"_s, plate}}, u"шасі {v}"_s));
    }
    const QString board = scan.internalNumber.value_or(QString());
    if (!board.isEmpty()) {
        textOf(Field::chassisBoard) = board;
        // Marks the board as scanned, so a different plate later clears it, even if the driver had
        // typed the one it replaced.
        m_boardFromDriver = false;
        m_linkChassis = true;
    }
    // Replaces the previous status, also with nothing: container ABCU1234567 with a maximum gross
    // of 30480 gives "OCR: ABCU1234567 · max gross 30480".
    m_status = parts.isEmpty() ? QString() : u"OCR: "_s + parts.join(u" · "_s);
    Q_EMIT changed();
}

void ContainerPickupForm::setChassisPlate(const QString &plate)
{
    // A board number read with another chassis's plate belongs to that chassis.
    if (plate != textOf(Field::chassisPlate) && !m_boardFromDriver)
        textOf(Field::chassisBoard).clear();
    // Stored after the comparison above, which needs the old plate.
    textOf(Field::chassisPlate) = plate;
}

std::optional<ContainerPickupResult> ContainerPickupForm::result() const
{
    const QString containers = joinedRows(m_containers);
    // At least one container number is required; seals, weights and chassis may all be blank.
    if (containers.isEmpty())
        return std::nullopt;
    // With linking off, the chassis texts remain in the form and are left out of the result, so
    // turning it on again brings them back.
    const auto chassisText
        = [this](Field field) { return m_linkChassis ? pickupCleaned(text(field)) : QString(); };
    // Cleaning depends on the field: numbers and type are trimmed and upper-cased, weights are cut
    // down to digits, and a volume of "67,5" becomes "67.5".
    return ContainerPickupResult{
        .containers = containers,
        .seals = joinedRows(m_seals),
        .damageText = text(Field::damageText).trimmed(),
        .hasDamage = m_hasDamage,
        .exteriorPhotoPath = m_exteriorPhoto,
        .secondPhotoPath = m_sealPhoto,
        .damagePhotoPath = m_damagePhoto,
        .containerType = pickupCleaned(text(Field::containerType)),
        .tareKg = weightDigits(text(Field::tareKg)),
        .maxGrossKg = weightDigits(text(Field::maxGrossKg)),
        .payloadKg = weightDigits(text(Field::payloadKg)),
        .volumeM3 = text(Field::cubatureM3).trimmed().replace(u',', u'.'),
        .chassisPlate = chassisText(Field::chassisPlate),
        .chassisInternal = chassisText(Field::chassisBoard),
    };
}
