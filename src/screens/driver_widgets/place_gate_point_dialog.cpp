/*
 * Asks what a point of a place is: one of the gates, a beacon inside the yard, a beacon of the
 * driver's own, or nothing at all. The fields write each edit into the model, and the answering
 * buttons ask the model for an outcome, which goes through settle(). That either accepts the
 * dialog with an answer or shows a warning and leaves it open. Two foldable panels, for renaming
 * and for the custom beacon, follow the model through showToggles(). In confirm mode a further
 * section comes first.
 */
#include "place_gate_point_dialog.h"

#include "core/l10n/s.h"
#include "core/places/gate_role_labels.h"
#include "core/platform/notices.h"
#include "screens/chrome/snack_bar.h"
#include "screens/places/awaited_dialog.h"
#include "screens/places/centred_flow_layout.h"
#include "screens/theme/app_theme.h"
#include "screens/theme/keyboard_safe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int gatePointRoleButtonHeight = 58;
constexpr int gatePointConfirmHeight = 52;
constexpr int gatePointWideButtonHeight = 48;
constexpr double gatePointBodyWidthShare = 0.9;
constexpr double gatePointBodyHeightShare = 0.62;

// Each role in a colour of its own: gates green and red, beacons in cooler tones.
QString gatePointRoleColor(QStringView role)
{
    // Looked up by the role's word from first to last. A new role needs a row here to get a colour
    // of its own.
    static constexpr std::array<std::pair<QStringView, QStringView>, 7> colors{{
        {u"entry", u"#2E7D32"},
        {u"exit", u"#C62828"},
        {u"queue", u"#F57F17"},
        {u"parking", u"#1565C0"},
        {u"dock", u"#00838F"},
        {u"office", u"#6A1B9A"},
        {u"inspection", u"#5D4037"},
    }};
    for (const auto &[word, color] : colors) {
        if (word == role)
            return color.toString();
    }
    // A role without a row gets this grey, so its button can still be read with white text.
    return u"#37474F"_s;
}

// A role's title in bold over its hint in small type, the hint cut to two lines with an
// ellipsis. The button's text is the title.
class GatePointRoleButton final : public QPushButton
{
public:
    GatePointRoleButton(QStringView role, QWidget *parent)
        : QPushButton(GateRoleLabels::title(role.toString()), parent)
        , m_hint(GateRoleLabels::hint(role.toString()))
    {
        // The name is built from the role's word, as in "role_entry", which tells the buttons
        // apart whatever their titles say.
        setObjectName(u"role_"_s + role);
        setAutoDefault(false);
        setFixedHeight(gatePointRoleButtonHeight);
        setStyleSheet(u"QPushButton { background: %1; color: white; border: none;"
                      " border-radius: 10px; }"_s.arg(gatePointRoleColor(role)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Only the copy in the option is cleared, so the style draws the bare button and the title
        // is not painted twice. text() still returns the title, which is drawn by hand below.
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);

        // With a height of 58 and 6 pixels off at the top and bottom, 46 remain for the title line
        // and up to two hint lines.
        const QRect area = rect().adjusted(12, 6, -12, -6);
        QFont titleFont = font();
        titleFont.setBold(true);
        painter.setFont(titleFont);
        const int titleHeight = QFontMetrics(titleFont).height();
        painter.drawText(area.left(), area.top(), area.width(), titleHeight,
                         Qt::AlignLeft | Qt::AlignVCenter, text());

        const QFont hintFont = AppTheme::scaled(font(), 0.8);
        painter.setFont(hintFont);
        const QFontMetrics hintMetrics(hintFont);
        int top = area.top() + titleHeight;
        // Wrapped at each paint with the current width, so the hint follows a resize without any
        // stored lines.
        for (const QString &line : twoLines(m_hint, hintFont, area.width())) {
            painter.drawText(area.left(), top, area.width(), hintMetrics.height(),
                             Qt::AlignLeft | Qt::AlignVCenter, line);
            top += hintMetrics.height();
        }
    }

private:
    // The text wrapped at the width, the second line holding the rest cut with an ellipsis.
    static QStringList twoLines(const QString &text, const QFont &font, int width)
    {
        // Only the first line is laid out by Qt. What follows it is handled as one string, because
        // an ellipsis has to stand for the whole remainder and not just for a second wrapped line.
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        if (!first.isValid()) {
            // The layout begun above has to be ended on this way out too.
            layout.endLayout();
            return {};
        }
        // The line has no extent until it is given a width, so its start and length are read only
        // after this.
        first.setLineWidth(width);
        layout.endLayout();
        // For "alpha beta gamma" with room for "alpha beta", the line takes 11 characters with its
        // trailing space, and the rest is "gamma". Trimming removes that space from the first
        // line.
        const QString rest = text.mid(first.textStart() + first.textLength()).trimmed();
        QStringList lines{text.mid(first.textStart(), first.textLength()).trimmed()};
        // A hint that fits on one line gives one line only. A remainder is shortened only if it is
        // wider than the button's text area.
        if (!rest.isEmpty())
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
        return lines;
    }

    QString m_hint;
};

QLabel *gatePointText(const QString &text, QWidget *parent, const QString &style = {})
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // An empty style adds nothing of its own and leaves the label to the styles it inherits.
    label->setStyleSheet(style);
    return label;
}

QLabel *gatePointSectionHeader(const QString &text, const QString &color, QWidget *parent)
{
    return gatePointText(text, parent, u"color: %1; font-weight: bold;"_s.arg(color));
}

QPushButton *gatePointButton(const QString &text, const QString &themeName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(themeName);
    // The dialog has several text fields, and Enter in one of them must not press a button and
    // answer by accident.
    button->setAutoDefault(false);
    return button;
}

// A field with its label above it.
QLineEdit *gatePointField(QVBoxLayout *column, const QString &label, const QString &hint,
                          QWidget *parent)
{
    column->addWidget(gatePointText(label, parent));
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    column->addWidget(field);
    return field;
}

} // namespace

// Lays out a title, a scrolling body and a fixed row of actions. The body's order is the place,
// the confirm section if there is one, the false-point button, the label, the gates, the beacons
// and the custom beacon.
PlaceGatePointDialog::PlaceGatePointDialog(GatePointQuestion question,
                                           CustomPointTypeStore customTypes, Clock &clock,
                                           QWidget *parent)
    : QDialog(parent)
    , m_model(std::move(question), customTypes)
    , m_warning(new SnackBar(clock, this))
{
    setWindowTitle(m_model.title());
    m_warning->setStyleSheet(
        u"background: #EF6C00; color: #1A1200; border-radius: 8px; padding: 12px;"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 24, 12, 24);
    auto *title = new QLabel(m_model.title(), this);
    title->setObjectName(u"dialogTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    outer->addWidget(title);

    auto *column = new QVBoxLayout;
    auto *name = gatePointText(m_model.question().locationName, this,
                               u"color: #FFB300; font-size: 16px; font-weight: bold;"_s);
    name->setObjectName(u"locationName"_s);
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    if (const std::optional<QString> stored = m_model.storedRoleLine())
        column->addWidget(gatePointText(*stored, this, u"color: #90A4AE;"_s));
    column->addWidget(gatePointText(m_model.subtitle(), this));
    column->addWidget(gatePointText(m_model.gpsLine(), this, u"color: #90A4AE;"_s));
    // Outside confirm mode the section is not built at all, so its rename widgets do not exist.
    // showToggles() depends on that.
    if (m_model.isConfirmMode())
        column->addWidget(confirmSection());

    QPushButton *nothingHere
        = gatePointButton(S::u(u"🚫 Тут нічого немає (хибна точка)"_s), u"outlined"_s, this);
    nothingHere->setFixedHeight(gatePointWideButtonHeight);
    connect(nothingHere, &QPushButton::clicked, this, &PlaceGatePointDialog::answerNothingHere);
    column->addWidget(nothingHere);

    m_label = gatePointField(column, S::u(u"Назва / опис (необовʼязково для стандартних типів)"_s),
                             S::u(u"напр. Блок 3, стоп перед вагами"_s), this);
    // Filled before the signal is connected, so the starting text is not sent back to the model as
    // an edit.
    m_label->setText(m_model.label());
    connect(m_label, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_model.setLabel(text); });

    column->addWidget(
        gatePointSectionHeader(S::u(u"ВОРОТА (авто ПРИБУВ / ВІДБУВ)"_s), u"#66BB6A"_s, this));
    // The buttons stand in the order of the model's list, as do the beacons below.
    for (const QStringView role : PlaceGatePointDialogModel::gateRoles)
        column->addWidget(roleButton(role));
    column->addWidget(
        gatePointSectionHeader(S::u(u"МАЯКИ всередині двору (НЕ ворота)"_s), u"#42A5F5"_s, this));
    for (const QStringView role : PlaceGatePointDialogModel::beaconRoles)
        column->addWidget(roleButton(role));

    // Made without a text, which showToggles() supplies, since it changes with the panel's state.
    m_customToggle = gatePointButton({}, u"text"_s, this);
    connect(m_customToggle, &QPushButton::clicked, this, [this] {
        m_model.toggleCustomBeacon();
        // The panel is shown first, so that the name field is visible when it takes the focus.
        // Folding the panel away leaves the focus alone.
        showToggles();
        if (m_model.showsCustomBeacon())
            m_beaconName->setFocus();
    });
    column->addWidget(m_customToggle);
    // Built even while folded, because the toggle and showToggles() use its panel and name field.
    column->addWidget(customBeaconSection());
    column->addStretch();

    // The calls below need a scroll area, so the helper has to return one. With the horizontal bar
    // off, long texts wrap instead of scrolling sideways.
    auto *body = qobject_cast<QScrollArea *>(KeyboardSafe::scroll(column, {}, this));
    body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QRect available = screen()->availableGeometry();
    // The width comes from the parent's window, or from the screen when there is no parent, but
    // the height always from the screen. A window 500 wide and 1000 pixels of available height
    // give a body at least 450 wide and exactly 620 high.
    const int width = parentWidget() ? parentWidget()->window()->width() : available.width();
    body->setMinimumWidth(int(gatePointBodyWidthShare * width));
    body->setFixedHeight(int(gatePointBodyHeightShare * available.height()));
    outer->addWidget(body, 1);

    auto *actions = new QHBoxLayout;
    // The same answer as the button in the body, repeated outside the scroll area so that it stays
    // in reach wherever the body is scrolled.
    QPushButton *nothingHereAction
        = gatePointButton(S::u(u"🚫 Тут нічого немає"_s), u"text"_s, this);
    connect(nothingHereAction, &QPushButton::clicked, this,
            &PlaceGatePointDialog::answerNothingHere);
    QPushButton *later = gatePointButton(S::u(u"Пізніше"_s), u"text"_s, this);
    // Rejecting stores no answer, which keeps "later" apart from "nothing here".
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    actions->addStretch();
    actions->addWidget(nothingHereAction);
    actions->addWidget(later);
    outer->addLayout(actions);
    // Comes last, when both panels and their toggles exist. It gives the toggles their first texts
    // and folds what the model does not show.
    showToggles();
}

QCoro::Task<std::optional<PlaceGatePointResult>>
PlaceGatePointDialog::ask(QWidget *parent, GatePointQuestion question,
                          CustomPointTypeStore customTypes, Clock &clock)
{
    auto answered
        = answerOf(new PlaceGatePointDialog(std::move(question), customTypes, clock, parent));
    const std::optional<PlaceGatePointResult> answer = co_await answered;
    co_return answer;
}

// Creates the rename toggle, panel and field as well as the confirm button. The caller only has to
// place the section returned.
QWidget *PlaceGatePointDialog::confirmSection()
{
    auto *section = new QWidget(this);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    QPushButton *confirm
        = gatePointButton(S::u(u"✅ Підтвердити — точка правильна"_s), u"confirm"_s, section);
    confirm->setFixedHeight(gatePointConfirmHeight);
    connect(confirm, &QPushButton::clicked, this, [this] {
        // Confirming takes the same path as choosing a role, with a word of its own in place of
        // the role's.
        settle(m_model.answerRole(PlaceGatePointDialogModel::confirmRole.toString()));
    });
    column->addWidget(confirm);

    m_renameToggle = gatePointButton({}, u"text"_s, section);
    connect(m_renameToggle, &QPushButton::clicked, this, [this] {
        m_model.toggleRename();
        showToggles();
    });
    column->addWidget(m_renameToggle);

    m_renamePanel = new QWidget(section);
    auto *panel = new QVBoxLayout(m_renamePanel);
    panel->setContentsMargins(0, 0, 0, 0);
    m_rename = gatePointField(panel, S::u(u"Правильна назва локації"_s),
                              S::u(u"напр. Nippon Express Maasvlakte"_s), m_renamePanel);
    // Filled before connecting, so that only the driver's typing counts as an edit.
    m_rename->setText(m_model.renameText());
    connect(m_rename, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_model.setRenameText(text); });
    // Typing a name only updates the model, and the panel has no button to save it. The name needs
    // an answer given elsewhere in the dialog to go with it.
    panel->addWidget(
        gatePointText(S::u(u"Після зміни назви натисніть «Підтвердити» або оберіть тип нижче."_s),
                      m_renamePanel, u"color: #90A4AE;"_s));
    column->addWidget(m_renamePanel);
    column->addWidget(gatePointText(S::u(u"Або змінити тип точки:"_s), section));
    return section;
}

// Sets the panel and the name field as members and also returns the panel for the body's layout.
QWidget *PlaceGatePointDialog::customBeaconSection()
{
    m_customPanel = new QWidget(this);
    auto *panel = new QVBoxLayout(m_customPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(
        gatePointText(GateRoleLabels::hint(u"custom"_s), m_customPanel, u"color: #90A4AE;"_s));
    m_beaconName = gatePointField(panel, S::u(u"Назва маяка *"_s),
                                  S::u(u"напр. рампа 7, ваги, модуль B"_s), m_customPanel);
    connect(m_beaconName, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_model.setBeaconName(text); });
    QPushButton *place
        = gatePointButton(S::u(u"📍 Поставити свій маяк — тут"_s), u"confirm"_s, m_customPanel);
    place->setFixedHeight(gatePointWideButtonHeight);
    // The outcome may be a warning instead of an answer, in which case the dialog and the typed
    // name stay.
    connect(place, &QPushButton::clicked, this, [this] { settle(m_model.submitCustomBeacon()); });
    panel->addWidget(place);

    const QStringList quickTypes = m_model.quickTypes();
    // Without any types of the driver's own, the heading and the chips are left out and the panel
    // is already complete.
    if (quickTypes.isEmpty())
        return m_customPanel;
    panel->addWidget(gatePointText(S::u(u"Ваші типи (швидкий вибір):"_s), m_customPanel));
    auto *chips = new QWidget(m_customPanel);
    auto *chipRows = new CentredFlowLayout(chips);
    for (const QString &type : quickTypes) {
        QPushButton *chip = gatePointButton(type, u"outlined"_s, chips);
        // Each chip answers at once with its own copy of the type, without going through the name
        // field.
        connect(chip, &QPushButton::clicked, this,
                [this, type] { settle(m_model.answerQuickType(type)); });
        chipRows->addWidget(chip);
    }
    panel->addWidget(chips);
    return m_customPanel;
}

QPushButton *PlaceGatePointDialog::roleButton(QStringView role)
{
    auto *button = new GatePointRoleButton(role, this);
    connect(button, &QPushButton::clicked, this,
            [this, word = role.toString()] { settle(m_model.answerRole(word)); });
    return button;
}

void PlaceGatePointDialog::showToggles()
{
    // The rename toggle and its panel are made together and only in confirm mode, so one test
    // covers both. The custom beacon's widgets exist in either mode.
    if (m_renameToggle) {
        m_renameToggle->setText(m_model.renameToggleText());
        m_renamePanel->setVisible(m_model.showsRename());
    }
    m_customToggle->setText(m_model.customBeaconToggleText());
    m_customPanel->setVisible(m_model.showsCustomBeacon());
}

// The one way an answer leaves the dialog: roles, confirmation, custom beacons, quick types and
// "nothing here" all pass through it. An outcome without an answer shows its warning and changes
// nothing else, so the driver can correct the input and try again.
void PlaceGatePointDialog::settle(const PlaceGatePointDialogModel::Outcome &outcome)
{
    if (!outcome.answer) {
        m_warning->showNotice(outcome.warning, Notices::defaultDuration);
        return;
    }
    // Stored before accept(), which signals the end of the dialog to whoever awaits the answer.
    m_answer = outcome.answer;
    accept();
}

void PlaceGatePointDialog::answerNothingHere()
{
    // Wrapped as an outcome so that both "nothing here" buttons finish the same way as the others.
    settle({.answer = m_model.nothingHere()});
}
