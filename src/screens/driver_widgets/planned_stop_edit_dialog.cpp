#include "planned_stop_edit_dialog.h"

#include "core/l10n/s.h"
#include "core/places/planned_stop_utils.h"
#include "core/platform/clock.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PlannedStopEditDialog::PlannedStopEditDialog(const PlannedStop &stop, Clock &clock, QWidget *parent)
    : QDialog(parent)
    , m_clock(clock)
    , m_name(new QLineEdit(stop.locationName, this))
    , m_type(new QComboBox(this))
    , m_timeText(new QLabel(this))
    , m_timePicker(new QDateTimeEdit(this))
    , m_clearTime(new QPushButton(u"✕"_s, this))
    , m_time(stop.scheduledAt)
{
    setWindowTitle(S::u(u"Редагувати точку"_s));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(S::u(u"Редагувати точку"_s), this));
    layout->addWidget(new QLabel(S::u(u"Тип (редагування):"_s), this));
    for (const LocationType type : LocationTypes::offeredOrder) {
        m_type->addItem(LocationTypes::emoji(type) + u' ' + LocationTypes::label(type), int(type));
        if (type == stop.locationType)
            m_type->setCurrentIndex(m_type->count() - 1);
    }
    layout->addWidget(m_type);

    auto *timeRow = new QHBoxLayout;
    auto *pickTime = new QPushButton(S::u(u"Час"_s), this);
    timeRow->addWidget(m_timeText, 1);
    timeRow->addWidget(pickTime);
    timeRow->addWidget(m_clearTime);
    layout->addLayout(timeRow);
    const QDateTime now = clock.now().toLocalTime();
    m_timePicker->setDateTimeRange(now.addDays(-1), now.addDays(365));
    m_timePicker->setDisplayFormat(u"dd.MM.yyyy HH:mm"_s);
    m_timePicker->setVisible(false);
    layout->addWidget(m_timePicker);

    layout->addWidget(new QLabel(S::u(u"Локація"_s), this));
    m_name->setPlaceholderText(u"ELC3, Nippon, RWG…"_s);
    layout->addWidget(m_name);

    auto *actions = new QHBoxLayout;
    auto *cancel = new QPushButton(S::u(u"Скасувати"_s), this);
    auto *save = new QPushButton(S::u(u"Зберегти"_s), this);
    actions->addWidget(cancel);
    actions->addWidget(save);
    layout->addLayout(actions);

    connect(pickTime, &QPushButton::clicked, this, [this] {
        const QDateTime shown = m_time.value_or(m_clock.now().toLocalTime());
        m_timePicker->setDateTime(shown);
        m_timePicker->setVisible(true);
        m_time = m_timePicker->dateTime();
        showTime();
    });
    connect(m_timePicker, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &chosen) {
        if (!m_timePicker->isVisible())
            return;
        const QTime clockTime = chosen.time();
        m_time = QDateTime(chosen.date(), QTime(clockTime.hour(), clockTime.minute()));
        showTime();
    });
    connect(m_clearTime, &QPushButton::clicked, this, [this] {
        m_time.reset();
        m_timePicker->setVisible(false);
        showTime();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
        m_answer = form();
        accept();
    });
    showTime();
    m_name->setFocus();
}

void PlannedStopEditDialog::showTime()
{
    m_timeText->setText(m_time ? u"⏱ "_s + PlannedStopUtils::formatTimeShort(*m_time, m_clock)
                               : S::u(u"Час не задано"_s));
    m_clearTime->setVisible(m_time.has_value());
}

PlannedRouteSheetModel::StopEdit PlannedStopEditDialog::form() const
{
    return {.name = m_name->text(),
            .type = LocationType(m_type->currentData().toInt()),
            .scheduledAt = m_time};
}
