/*
 * Draws one report rule as a header and a collapsible body with one box per route. Dropdowns and
 * switches go through change(), which sends out an altered copy and leaves the card's rule alone,
 * so the new state arrives through show() and rebuilds the body. Text fields go through typed(),
 * which stores the change first, so that the same rule coming back is recognised and the fields
 * stay in place. Route indexes held by the controls are positions in the rule's list as of the
 * last rebuild.
 */
#include "report_rule_card.h"

#include "settings_note.h"

#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"

#include <initializer_list>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The values of an enumeration in declaration order, labelled; named for finding it.
template<typename E>
QComboBox *enumCombo(const QString &name, std::initializer_list<E> values, E current,
                     QString (*labelOf)(E), QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    // Each item carries its enum value as an int, which the handlers cast back from currentData(),
    // so they do not depend on item positions. If current is not among the values, the combo stays
    // on its first item.
    for (const E value : values) {
        combo->addItem(labelOf(value), int(value));
        if (value == current)
            combo->setCurrentIndex(combo->count() - 1);
    }
    return combo;
}

// Has the signature enumCombo() expects for its labels. A value outside the three cases gives an
// empty caption.
QString detailText(ReportDetailLevel level)
{
    switch (level) {
    case ReportDetailLevel::brief:
        return u"Короткий (номер + подія)"_s;
    case ReportDetailLevel::medium:
        return u"Середній (+ шасі/контейнер/адреса)"_s;
    case ReportDetailLevel::full:
        return u"Повний / підсумок зміни"_s;
    }
    return {};
}

// Ties a checkbox caption to the option it sets. The member pointer lets one loop in
// contentOptions() both read and write any of the listed options. The caption goes through S::u()
// when the checkbox is built, not when these lists are created.
struct ContentSwitch
{
    QString text;
    bool ReportContentOptions::*field;
};

const QList<ContentSwitch> deliverySwitches{
    {u"Текст у WhatsApp / чат"_s, &ReportContentOptions::sendMessageText},
    {u"PDF (A4 таблиця)"_s, &ReportContentOptions::sendPdfFile},
    {u"Таблиця CSV (Excel / Sheets)"_s, &ReportContentOptions::sendTableFile},
};

const QList<ContentSwitch> contentSwitches{
    {u"Таблиця рейсів (рядки A→B)"_s, &ReportContentOptions::includeHopTable},
    {u"Кількість рейсів"_s, &ReportContentOptions::includeTripCount},
    {u"Кількість контейнерів / вантажів"_s, &ReportContentOptions::includeContainerCount},
    {u"Час роботи за період"_s, &ReportContentOptions::includeWorkTime},
    {u"Час на терміналі (загальний)"_s, &ReportContentOptions::includeTerminalTimeTotal},
    {u"Час на терміналі (кожен заїзд)"_s, &ReportContentOptions::includeTerminalTimePerVisit},
    {u"Кілометри за зміну"_s, &ReportContentOptions::includeShiftKm},
    {u"Список заїздів >60 хв"_s, &ReportContentOptions::includeOver60List},
    {u"Назва логістики в звіті"_s, &ReportContentOptions::includeLogisticsName},
    {u"Транспортна компанія в звіті"_s, &ReportContentOptions::includeTransportCompany},
};

// Added for routes whose recipient is the owner; other recipients do not get these two.
const QList<ContentSwitch> ownerSwitches{
    {u"Окремий звіт по кожній логістиці"_s, &ReportContentOptions::separateByLogistics},
    {u"Додатково: зведення по водію (усі логістики)"_s,
     &ReportContentOptions::includeDriverCrossLogisticsSummary},
};

// Tells routeBox() which events get the content section: a shift end or a daily summary does, any
// other event does not.
bool hasContentOptions(ReportEventId event)
{
    return event == ReportEventId::shiftEnd || event == ReportEventId::dailySummary;
}

QLineEdit *compactField(const QString &name, const QString &label, const QString &text,
                        QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setPlaceholderText(label);
    // The placeholder disappears once there is text, so the same label is also given as the
    // accessible name, which stays.
    field->setAccessibleName(label);
    return field;
}

} // namespace

ReportRuleCard::ReportRuleCard(ReportRule rule, std::function<QString()> groupLink, QWidget *parent)
    : QWidget(parent)
    , m_rule(std::move(rule))
    , m_groupLink(std::move(groupLink))
    , m_enabled(new QCheckBox(this))
    , m_title(new QLabel(this))
    , m_summary(new QLabel(this))
    , m_expander(new QToolButton(this))
{
    setObjectName(u"rule-"_s + enumName(m_rule.event));
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(m_enabled);
    titleRow->addWidget(m_title, 1);
    m_expander->setCheckable(true);
    // An enabled rule starts open and a disabled one closed; the connection made further down then
    // follows the user's clicks.
    m_expander->setChecked(m_rule.enabled);
    m_expander->setArrowType(m_rule.enabled ? Qt::DownArrow : Qt::RightArrow);
    titleRow->addWidget(m_expander);
    layout->addLayout(titleRow);
    m_summary->setWordWrap(true);
    // Room for two lines of text plus 2 pixels: with a line spacing of 14 that is 14 * 2 + 2 = 30.
    // Longer summaries are cut off instead of stretching the card.
    m_summary->setMaximumHeight(m_summary->fontMetrics().lineSpacing() * 2 + 2);
    m_summary->setStyleSheet(u"font-size: 11px; color: #B0BEC5;"_s);
    layout->addWidget(m_summary);
    setStyleSheet(u"ReportRuleCard { background: #1E1E1E; border-radius: 8px; }"_s);

    connect(m_enabled, &QCheckBox::toggled, this, &ReportRuleCard::enabledToggled);
    connect(m_expander, &QToolButton::toggled, this, [this](bool expanded) {
        m_expander->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        // Reads m_body at the time of the click, because rebuildBody() replaces the widget during
        // the card's life.
        m_body->setVisible(expanded);
    });
    showHeader();
    // Comes last because it appends the body below the title row and summary and takes its
    // visibility from the expander set above.
    rebuildBody();
}

void ReportRuleCard::show(const ReportRule &rule)
{
    // Where an edit typed in this card ends: typed() has already stored it, so the returning rule
    // is equal and the field keeps its focus and cursor. A change made by change() was not stored,
    // so it differs here and leads to a rebuild.
    if (rule == m_rule)
        return;
    // Taken before m_rule is overwritten. The card opens or closes when the switch changes; for
    // other changes it stays as the user left it, so editing a route does not reopen or collapse
    // anything.
    const bool enabledChanged = rule.enabled != m_rule.enabled;
    m_rule = rule;
    showHeader();
    rebuildBody();
    if (enabledChanged)
        m_expander->setChecked(rule.enabled);
}

void ReportRuleCard::showHeader()
{
    // Without the blocker, setChecked() would emit toggled and send the shown state out through
    // enabledToggled as if the user had clicked.
    const QSignalBlocker blocker(m_enabled);
    m_enabled->setChecked(m_rule.enabled);
    // The label is placed inside bold markup, so it is escaped first. The number is the count of
    // routes: two routes give the bold label followed by (2).
    m_title->setText(u"<b>%1</b> (%2)"_s.arg(ReportEnums::label(m_rule.event).toHtmlEscaped())
                         .arg(m_rule.routes.size()));
    m_title->setEnabled(m_rule.enabled);
    QStringList summaries;
    for (const ReportDeliveryRoute &route : m_rule.routes)
        summaries.append(route.summaryLabel());
    m_summary->setText(summaries.join(u" · "_s));
    // Hidden for a disabled rule even if it has routes, and for a rule without routes, where there
    // is nothing to list.
    m_summary->setVisible(m_rule.enabled && !m_rule.routes.isEmpty());
}

// The old body goes later: the control whose signal asked for the rebuild may be in it.
void ReportRuleCard::rebuildBody()
{
    if (m_body)
        m_body->deleteLater();
    m_body = new QWidget(this);
    // The old button goes with the old body, so the pointer is cleared first. It stays null for a
    // disabled rule, and callers of addButton() must expect that.
    m_add = nullptr;
    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_rule.enabled) {
        // The position is passed on to the handlers in each box, and the boxes are made anew here
        // so that the numbers follow the list after a route is added or removed.
        for (int i = 0; i < m_rule.routes.size(); ++i)
            layout->addWidget(routeBox(i, m_rule.routes.at(i)));
        m_add = new QPushButton(u"＋ "_s + S::u(u"Додати отримувача"_s), m_body);
        m_add->setObjectName(u"addRoute"_s);
        m_add->setStyleSheet(u"color: #66BB6A;"_s);
        connect(m_add, &QPushButton::clicked, this, &ReportRuleCard::routeAdded);
        layout->addWidget(m_add);
    } else {
        auto *hint = new QLabel(S::u(u"Увімкніть подію щоб налаштувати маршрути"_s), m_body);
        hint->setStyleSheet(u"font-size: 11px; color: #FFA726;"_s);
        layout->addWidget(hint);
    }
    // A rebuild keeps the card open or closed, as the expander says, since a new body knows
    // nothing of the old one's state.
    m_body->setVisible(m_expander->isChecked());
    static_cast<QVBoxLayout *>(this->layout())->addWidget(m_body);
}

void ReportRuleCard::typed(int index, const ReportDeliveryRoute::Changes &changes)
{
    // Storing before emitting is what makes this work: the signal may bring the rule back through
    // show() at once, and it must then equal m_rule. With the order reversed, show() would rebuild
    // the body and destroy the field being typed in.
    m_rule.routes[index] = m_rule.routes.at(index).copyWith(changes);
    // show() returns early for typed edits, so the summary line has to be refreshed here.
    showHeader();
    Q_EMIT routeChanged(index, m_rule.routes.at(index));
}

void ReportRuleCard::change(int index, const ReportDeliveryRoute::Changes &changes)
{
    // m_rule is deliberately left as it is. The receiver's answer then differs from it, which
    // makes show() rebuild the parts that depend on the change, such as the fields of a newly
    // picked recipient.
    Q_EMIT routeChanged(index, m_rule.routes.at(index).copyWith(changes));
}

QWidget *ReportRuleCard::routeBox(int index, const ReportDeliveryRoute &route)
{
    auto *box = new QWidget(m_body);
    box->setObjectName(u"route-%1"_s.arg(index));
    auto *layout = new QVBoxLayout(box);
    // Captures by value, because the handlers that copy it run long after this function has
    // returned.
    const auto patch
        = [this, index](const ReportDeliveryRoute::Changes &changes) { change(index, changes); };

    auto *recipientRow = new QHBoxLayout;
    QComboBox *recipient = enumCombo(u"recipient"_s,
                                     {ReportRecipientId::owner, ReportRecipientId::planner,
                                      ReportRecipientId::whatsappGroup, ReportRecipientId::custom},
                                     route.recipient, &ReportEnums::label, box);
    recipientRow->addWidget(recipient, 1);
    auto *remove = new QPushButton(u"🗑"_s, box);
    remove->setObjectName(u"removeRoute"_s);
    // Keeps a rule from losing its last route: with one route the button is disabled, with two
    // both can be removed.
    remove->setEnabled(m_rule.routes.size() > 1);
    recipientRow->addWidget(remove);
    layout->addLayout(recipientRow);
    connect(remove, &QPushButton::clicked, this, [this, index] { Q_EMIT routeRemoved(index); });
    // activated comes from the user's choice and not from setCurrentIndex(), so filling a combo
    // does not count as a change.
    connect(recipient, &QComboBox::activated, this, [recipient, patch] {
        const auto chosen = ReportRecipientId(recipient->currentData().toInt());
        // A group route also moves to the WhatsApp channel and English text. All three go in one
        // change, so there is one routeChanged and not three, each starting from a partly updated
        // route. Other recipients leave channel and language unnamed.
        if (chosen == ReportRecipientId::whatsappGroup)
            patch({.recipient = chosen,
                   .channel = ReportChannelId::whatsapp,
                   .messageLang = ReportMessageLang::en});
        else
            patch({.recipient = chosen});
    });

    auto *channelRow = new QHBoxLayout;
    QComboBox *channel = enumCombo(
        u"channel"_s,
        {ReportChannelId::internalChat, ReportChannelId::whatsapp, ReportChannelId::email},
        route.channel, &ReportEnums::label, box);
    QComboBox *frequency = enumCombo(u"frequency"_s,
                                     {ReportFrequency::immediately, ReportFrequency::endOfTrip,
                                      ReportFrequency::endOfShift, ReportFrequency::endOfDay},
                                     route.frequency, &ReportEnums::label, box);
    channelRow->addWidget(channel);
    channelRow->addWidget(frequency);
    layout->addLayout(channelRow);
    connect(channel, &QComboBox::activated, this, [channel, patch] {
        patch({.channel = ReportChannelId(channel->currentData().toInt())});
    });
    connect(frequency, &QComboBox::activated, this, [frequency, patch] {
        patch({.frequency = ReportFrequency(frequency->currentData().toInt())});
    });

    auto *captions = new QFormLayout;
    QComboBox *language = enumCombo(u"language"_s,
                                    {ReportMessageLang::uk, ReportMessageLang::en,
                                     ReportMessageLang::pl, ReportMessageLang::nl},
                                    route.messageLang, &ReportEnums::label, box);
    QComboBox *detail = enumCombo(
        u"detail"_s, {ReportDetailLevel::brief, ReportDetailLevel::medium, ReportDetailLevel::full},
        route.detailLevel, &detailText, box);
    captions->addRow(S::u(u"Мова тексту"_s), language);
    captions->addRow(S::u(u"Деталізація"_s), detail);
    layout->addLayout(captions);
    connect(language, &QComboBox::activated, this, [language, patch] {
        patch({.messageLang = ReportMessageLang(language->currentData().toInt())});
    });
    connect(detail, &QComboBox::activated, this, [detail, patch] {
        patch({.detailLevel = ReportDetailLevel(detail->currentData().toInt())});
    });

    if (hasContentOptions(m_rule.event))
        layout->addWidget(contentOptions(index, route));
    // Which extra fields appear depends on the recipient: a group gets a name and link, a custom
    // one a label, phone and email, and the owner or planner neither.
    if (route.recipient == ReportRecipientId::whatsappGroup)
        layout->addWidget(groupFields(index, route));
    if (route.recipient == ReportRecipientId::custom)
        layout->addWidget(contactFields(index, route));
    return box;
}

QWidget *ReportRuleCard::contentOptions(int index, const ReportDeliveryRoute &route)
{
    auto *section = new QWidget(m_body);
    section->setObjectName(u"contentOptions"_s);
    auto *layout = new QVBoxLayout(section);
    const auto addSwitches = [&](const QList<ContentSwitch> &switches) {
        for (const ContentSwitch &item : switches) {
            auto *toggle = new QCheckBox(S::u(item.text), section);
            // Set before the connect below, so that showing the stored value does not send a
            // change.
            toggle->setChecked(route.content.*item.field);
            connect(toggle, &QCheckBox::toggled, this, [this, index, item](bool on) {
                // The whole content record is replaced by the change, so it starts from the route
                // as it is now and not from the route this box was built with. Turning on the PDF
                // switch while message text is on copies both values and alters just the PDF one.
                ReportContentOptions content = m_rule.routes.at(index).content;
                content.*item.field = on;
                change(index, {.content = content});
            });
            layout->addWidget(toggle);
        }
    };
    auto *heading = new QLabel(S::u(u"Зміст підсумкового звіту (опційно)"_s), section);
    heading->setStyleSheet(u"font-weight: bold;"_s);
    layout->addWidget(heading);
    layout->addWidget(settingsNote(
        S::u(u"Отримувач налаштовує: що саме бачити, мову і куди слати. Планер бачить лише свою "
             u"логістику; власник — по кожній окремо + зведення по водію."_s),
        section));
    layout->addWidget(settingsNote(S::u(u"Куди відправляти (можна кілька)"_s), section));
    addSwitches(deliverySwitches);
    layout->addWidget(settingsNote(
        S::u(u"Рейс / контейнер: загальний алгоритм платформи (старт зміни → ВІДБУВ наступної "
             u"точки; DROP+PICK ріже рейс; останній рейс завжди рахується)."_s),
        section));
    addSwitches(contentSwitches);
    if (route.recipient == ReportRecipientId::owner)
        addSwitches(ownerSwitches);
    return section;
}

QWidget *ReportRuleCard::groupFields(int index, const ReportDeliveryRoute &route)
{
    auto *fields = new QWidget(m_body);
    // The event and position are part of the name, since the inner fields are named alike in every
    // group route: the first route's fields sit in a widget ending in -0, the second's in -1.
    fields->setObjectName(u"group-%1-%2"_s.arg(enumName(m_rule.event)).arg(index));
    auto *layout = new QHBoxLayout(fields);
    QLineEdit *name
        = compactField(u"groupName"_s, S::u(u"Назва групи"_s), route.customLabel, fields);
    // A route without its own link shows the one typed in the panel, read when the box is built.
    // Showing it does not store it, but the first edit of either field sends the text of both, and
    // the link shown then becomes the route's own.
    const QString link
        = route.whatsappGroupLink.isEmpty() ? m_groupLink() : route.whatsappGroupLink;
    QLineEdit *linkField = compactField(
        u"groupLink"_s, S::u(u"Invite link (опційно; порожньо = вибір з чатів)"_s), link, fields);
    layout->addWidget(name);
    layout->addWidget(linkField);
    const auto emitFields = [this, index, name, linkField] {
        // Both texts and the WhatsApp channel go out together, whichever field was edited, so a
        // group route being typed into ends up on that channel.
        typed(index,
              {.channel = ReportChannelId::whatsapp,
               .customLabel = name->text(),
               .whatsappGroupLink = linkField->text()});
    };
    // textEdited reports the user's typing and not setText(), so text placed by code does not come
    // back as an edit.
    connect(name, &QLineEdit::textEdited, this, emitFields);
    connect(linkField, &QLineEdit::textEdited, this, emitFields);
    return fields;
}

QWidget *ReportRuleCard::contactFields(int index, const ReportDeliveryRoute &route)
{
    auto *fields = new QWidget(m_body);
    fields->setObjectName(u"custom-%1-%2"_s.arg(enumName(m_rule.event)).arg(index));
    auto *layout = new QVBoxLayout(fields);
    QLineEdit *label = compactField(u"customLabel"_s, S::u(u"Підпис (напр. Диспетчер)"_s),
                                    route.customLabel, fields);
    QLineEdit *phone
        = compactField(u"customPhone"_s, S::u(u"Телефон WA"_s), route.customPhone, fields);
    // A hint for on-screen keyboards to offer dialling characters; it does not check what is
    // entered.
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    QLineEdit *email = compactField(u"customEmail"_s, u"Email"_s, route.customEmail, fields);
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    row->addWidget(phone);
    row->addWidget(email);
    layout->addLayout(row);
    // Sends all three texts on every edit. The pointers stay usable because the fields and the
    // connections live in the same box and go together when it is deleted.
    const auto emitFields = [this, index, label, phone, email] {
        typed(index,
              {.customPhone = phone->text(),
               .customEmail = email->text(),
               .customLabel = label->text()});
    };
    for (QLineEdit *field : {label, phone, email})
        connect(field, &QLineEdit::textEdited, this, emitFields);
    return fields;
}
