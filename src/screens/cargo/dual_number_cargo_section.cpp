#include "dual_number_cargo_section.h"

#include "core/l10n/s.h"
#include "core/platform/clock.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "internal_number_scan_button.h"
#include "ocr_field_scan_button.h"
#include "screens/places/db_suggest_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto hydratePause = 500ms;
constexpr auto suggestPause = 220ms;
constexpr qsizetype minHydrateLength = 3;
constexpr int suggestionListHeight = 140;

QString cleaned(const QString &text)
{
    return text.trimmed().toUpper();
}

} // namespace

DualNumberCargoSection::DualNumberCargoSection(Setup setup, CargoInputServices services,
                                               QWidget *parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_services(services)
    , m_plate(new QLineEdit(this))
    , m_board(new QLineEdit(this))
    , m_suggestionList(new DbSuggestList(suggestionListHeight, this))
    , m_status(new QLabel(this))
    , m_hydrateTimer(services.clock.createTimer())
    , m_suggestTimer(services.clock.createTimer())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_setup.showLabel && !m_setup.label.isEmpty())
        layout->addWidget(new QLabel(m_setup.label, this));

    m_plate->setObjectName(u"plateField"_s);
    m_plate->setPlaceholderText(m_setup.vehicleType == VehicleType::chassis ? u"Держномер шасі"_s
                                                                            : u"Держномер трака"_s);
    m_plate->setInputMethodHints(Qt::ImhUppercaseOnly);
    auto *plateScan
        = new OcrFieldScanButton(m_setup.kind, services.ocr, services.picker, std::nullopt, this);
    auto *plateRow = new QHBoxLayout;
    plateRow->addWidget(m_plate, 1);
    plateRow->addWidget(plateScan);
    layout->addLayout(plateRow);

    m_board->setObjectName(u"boardField"_s);
    m_board->setPlaceholderText(u"Бортовий (наклейка)"_s);
    m_board->setInputMethodHints(Qt::ImhUppercaseOnly);
    auto *boardScan = new InternalNumberScanButton(services.ocr, services.picker, this);
    auto *boardRow = new QHBoxLayout;
    boardRow->addWidget(m_board, 1);
    boardRow->addWidget(boardScan);
    layout->addLayout(boardRow);

    layout->addWidget(m_suggestionList);
    m_status->setObjectName(u"status"_s);
    m_status->setStyleSheet(u"color: #ffb300; font-size: small;"_s);
    m_status->hide();
    layout->addWidget(m_status);

    m_hydrateTimer->setSingleShot(true);
    m_suggestTimer->setSingleShot(true);
    connect(m_hydrateTimer.get(), &ClockTimer::timeout, this, [this] {
        if (m_hydrateText.trimmed().size() >= minHydrateLength)
            launch(hydrateFromRegistry(m_hydrateText));
    });
    connect(m_suggestTimer.get(), &ClockTimer::timeout, this, [this] {
        m_suggestions = m_services.registry.suggestUnits(m_suggestText, m_setup.vehicleType);
        m_suggestionList->setNames(suggestionLabels());
    });

    connect(m_plate, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_boardFromDriver)
            m_board->clear();
        Q_EMIT changed();
        scheduleHydrate(text);
    });
    connect(m_plate, &QLineEdit::returnPressed, this,
            [this] { launch(hydrateFromRegistry(m_plate->text())); });
    connect(m_board, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_boardFromDriver = !text.trimmed().isEmpty();
        Q_EMIT changed();
        scheduleSuggest(text);
    });
    connect(m_board, &QLineEdit::returnPressed, this,
            [this] { launch(hydrateFromRegistry(m_board->text())); });
    connect(m_suggestionList, &DbSuggestList::tapped, this,
            &DualNumberCargoSection::applySuggestion);
    connect(plateScan, &OcrFieldScanButton::valueFound, this,
            &DualNumberCargoSection::takeRecognisedPlate);
    connect(plateScan, &OcrFieldScanButton::internalNumberFound, this,
            &DualNumberCargoSection::takeBoardBesidePlate);
    connect(plateScan, &OcrFieldScanButton::failed, this, &DualNumberCargoSection::warning);
    connect(boardScan, &InternalNumberScanButton::numberFound, this,
            &DualNumberCargoSection::takeScannedBoard);
    connect(boardScan, &InternalNumberScanButton::failed, this, &DualNumberCargoSection::warning);
}

DualNumberCargoSection::~DualNumberCargoSection() = default;

QString DualNumberCargoSection::plate() const
{
    return cleaned(m_plate->text());
}

QString DualNumberCargoSection::internal() const
{
    return cleaned(m_board->text());
}

bool DualNumberCargoSection::isNotEmpty() const
{
    return !plate().isEmpty() || !internal().isEmpty();
}

QString DualNumberCargoSection::status() const
{
    return m_status->isHidden() ? QString() : m_status->text();
}

void DualNumberCargoSection::setValues(const QString &plate, const QString &internal)
{
    m_plate->setText(cleaned(plate));
    setBoard(cleaned(internal), false);
    Q_EMIT changed();
}

void DualNumberCargoSection::applyPlate(const QString &plate)
{
    if (plate.trimmed().isEmpty())
        return;
    setPlate(cleaned(plate));
    launch(hydrateFromRegistry(plate));
}

void DualNumberCargoSection::setPlate(const QString &plate)
{
    if (plate != m_plate->text() && !m_boardFromDriver)
        m_board->clear();
    m_plate->setText(plate);
}

void DualNumberCargoSection::setBoard(const QString &board, bool fromDriver)
{
    m_board->setText(board);
    m_boardFromDriver = fromDriver && !board.isEmpty();
}

void DualNumberCargoSection::scheduleHydrate(const QString &text)
{
    m_hydrateText = text;
    m_hydrateTimer->stop();
    m_hydrateTimer->start(hydratePause);
    scheduleSuggest(text);
}

void DualNumberCargoSection::scheduleSuggest(const QString &text)
{
    m_suggestText = text;
    m_suggestTimer->stop();
    m_suggestTimer->start(suggestPause);
}

QStringList DualNumberCargoSection::suggestionLabels() const
{
    QStringList labels;
    for (const VehicleUnit &unit : m_suggestions) {
        QStringList parts{unit.primaryPlate(), unit.primaryInternal()};
        parts.removeAll(QString());
        const QString label = parts.join(u" · "_s);
        if (!label.isEmpty())
            labels.append(label);
    }
    return labels;
}

void DualNumberCargoSection::applySuggestion(const QString &label)
{
    const qsizetype index = suggestionLabels().indexOf(label);
    if (index < 0 || index >= m_suggestions.size())
        return;
    const VehicleUnit unit = m_suggestions.at(index);
    if (!unit.primaryPlate().isEmpty())
        setPlate(unit.primaryPlate());
    if (!unit.primaryInternal().isEmpty())
        setBoard(unit.primaryInternal(), false);
    m_suggestions.clear();
    m_suggestionList->setNames({});
    showUnitStatus(unit);
    Q_EMIT changed();
    launch(recordPair());
}

void DualNumberCargoSection::takeRecognisedPlate(const QString &plate)
{
    setPlate(plate);
    setStatus(u"OCR: "_s + plate + u" — шукаю пару…"_s);
    launch(hydrateFromRegistry(plate));
}

void DualNumberCargoSection::takeBoardBesidePlate(const QString &board)
{
    setBoard(board, false);
    Q_EMIT changed();
}

void DualNumberCargoSection::takeScannedBoard(const QString &board)
{
    setBoard(board, true);
    setStatus(u"Бортовий: "_s + board + u" — шукаю пару…"_s);
    launch(hydrateFromRegistry(board, AfterLookUp::reportChange));
}

void DualNumberCargoSection::setStatus(const QString &status)
{
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
}

void DualNumberCargoSection::showUnitStatus(const VehicleUnit &unit)
{
    const QString board = unit.primaryInternal();
    setStatus(u"✓ З бази: "_s + unit.primaryPlate()
              + (board.isEmpty() ? QString() : u" · борт "_s + board));
}

LaunchedTask DualNumberCargoSection::hydrateFromRegistry(QString text, AfterLookUp after)
{
    if (text.trimmed().isEmpty())
        text = m_plate->text().trimmed().isEmpty() ? m_board->text() : m_plate->text();
    text = text.trimmed();
    if (text.isEmpty())
        co_return;
    const int sequence = ++m_hydrateSequence;
    const QString companyId = m_setup.companyId;
    const VehicleType type = m_setup.vehicleType;
    auto resolving = m_services.registry.resolveUnit(companyId, text, type);
    const std::optional<VehicleUnit> unit = co_await resolving;
    if (sequence != m_hydrateSequence)
        co_return;
    if (unit) {
        if (m_plate->text().trimmed().isEmpty() && !unit->primaryPlate().isEmpty())
            m_plate->setText(unit->primaryPlate());
        if (m_board->text().trimmed().isEmpty() && !unit->primaryInternal().isEmpty())
            setBoard(unit->primaryInternal(), false);
        showUnitStatus(*unit);
    } else {
        auto pairing = m_services.registry.resolvePair(companyId, text, type);
        const std::optional<QString> pair = co_await pairing;
        if (sequence != m_hydrateSequence)
            co_return;
        const QString other = pair.value_or(QString()).trimmed();
        if (!other.isEmpty() && m_board->text().trimmed().isEmpty())
            setBoard(other.toUpper(), false);
        setStatus(other.isEmpty() ? S::u(u"Немає в базі — введіть обидва, збережемо"_s)
                                  : S::u(u"✓ Пара з бази"_s));
    }
    Q_EMIT changed();
    auto recording = persistIfComplete();
    co_await recording;
    if (after == AfterLookUp::reportChange)
        Q_EMIT changed();
}

LaunchedTask DualNumberCargoSection::recordPair()
{
    auto recording = persistIfComplete();
    co_await recording;
}

QCoro::Task<> DualNumberCargoSection::persistIfComplete()
{
    // The registry takes the fields as they stand and completes or normalises them itself.
    return m_services.registry.persistIfComplete(m_setup.companyId, m_board->text(),
                                                 m_plate->text(), m_setup.vehicleType,
                                                 m_setup.updatedBy);
}
