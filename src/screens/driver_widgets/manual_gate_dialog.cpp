/*
 * Lets the driver pick a place by a button, a tap in a list or a typed name, and keeps what to
 * show and what a name means in its model. Typing goes to the model through queryEdited(), after
 * which showState() redraws the dialog from it. Each way of picking ends in pickPlace(), which
 * asks for the firm if needed, stores the answer and accepts. The static ask functions wrap all
 * this in an awaitable call.
 */
#include "manual_gate_dialog.h"

#include "core/l10n/s.h"
#include "firm_chooser_dialog.h"
#include "screens/places/awaited_dialog.h"
#include "screens/places/db_suggest_list.h"
#include "screens/places/location_type_picker.h"
#include "screens/theme/keyboard_safe.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int manualGateRouteButtonHeight = 48;
constexpr int manualGateMapButtonHeight = 44;
// The share of the screen's height the field and its list take, with and without the header.
constexpr double manualGateCompactShare = 0.5;
constexpr double manualGateFullShare = 0.58;
constexpr int manualGateMinimumWidth = 420;

QLabel *manualGateMutedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The object name is what a style sheet can select the label by.
    label->setObjectName(u"muted"_s);
    label->setWordWrap(true);
    return label;
}

// A button that Enter in the search field never presses: a pick is always a tap.
QPushButton *manualGateButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

// A label or button shows its text, and is hidden while it has none.
template<typename Widget>
void showManualGateText(Widget *widget, const std::optional<QString> &text)
{
    widget->setText(text.value_or(QString()));
    widget->setVisible(text.has_value());
}

} // namespace

// The model is built first because the type picker's starting values are read from it, and the
// body and the GPS box come before the widgets they hold. Most texts start empty here and are
// filled by showState() at the end.
ManualGateDialog::ManualGateDialog(ManualGateDialogModel::Services services,
                                   ManualGateDialogModel::Arguments arguments, QWidget *parent)
    : QDialog(parent)
    , m_model(services, std::move(arguments))
    , m_body(new QWidget(this))
    , m_firmsNote(manualGateMutedLabel({}, m_body))
    , m_routeButton(manualGateButton({}, m_body))
    , m_mapButton(manualGateButton({}, m_body))
    , m_gpsBox(new QFrame(m_body))
    , m_gpsAddress(new QLabel(m_gpsBox))
    , m_search(new QLineEdit(m_body))
    , m_searchHelp(manualGateMutedLabel({}, m_body))
    , m_listCaption(manualGateMutedLabel({}, m_body))
    , m_list(new DbSuggestList(std::nullopt, m_body))
    , m_emptyList(manualGateMutedLabel({}, m_body))
    , m_typesCaption(manualGateMutedLabel(S::u(u"Тип(и) нової локації (можна кілька):"_s), m_body))
    // The chips show only for a typed name, and typing makes the dialog compact: one row.
    , m_types(new LocationTypePicker(m_model.type(), m_model.customTypeText(), true, m_body))
    , m_confirm(manualGateButton(S::u(u"Підтвердити назву"_s), m_body))
{
    setWindowTitle(m_model.title());
    setMinimumWidth(manualGateMinimumWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 16, 12, 16);
    auto *title = new QLabel(m_model.title(), this);
    title->setObjectName(u"dialogTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_firmsNote);
    m_routeButton->setFixedHeight(manualGateRouteButtonHeight);
    // The name is read at the click, not when the button is made. The button shows only while the
    // model has a text for it, so the model must have a route name whenever it gives that text.
    // The map button below follows the same rule.
    connect(m_routeButton, &QPushButton::clicked, this, [this] { pick(*m_model.routeName()); });
    body->addWidget(m_routeButton);
    m_mapButton->setObjectName(u"outlined"_s);
    m_mapButton->setFixedHeight(manualGateMapButtonHeight);
    connect(m_mapButton, &QPushButton::clicked, this, [this] { pick(*m_model.mapName()); });
    body->addWidget(m_mapButton);
    m_gpsBox->setFrameShape(QFrame::StyledPanel);
    auto *gps = new QVBoxLayout(m_gpsBox);
    gps->addWidget(manualGateMutedLabel(S::u(u"📍 Адреса за GPS:"_s), m_gpsBox));
    m_gpsAddress->setWordWrap(true);
    gps->addWidget(m_gpsAddress);
    body->addWidget(m_gpsBox);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(u"🔍"_s, m_body));
    m_search->setPlaceholderText(m_model.searchHint());
    connect(m_search, &QLineEdit::textChanged, this, &ManualGateDialog::queryEdited);
    searchRow->addWidget(m_search, 1);
    body->addLayout(searchRow);
    body->addWidget(m_searchHelp);

    body->addWidget(m_listCaption);
    connect(m_list, &DbSuggestList::tapped, this, &ManualGateDialog::pick);
    // The list alone has a stretch factor, so the body's spare height goes to it.
    body->addWidget(m_list, 1);
    body->addWidget(m_emptyList);
    body->addStretch();

    body->addWidget(m_typesCaption);
    // The kind and its detail are only noted in the model. Nothing is redrawn, and they count when
    // a name is picked.
    connect(m_types, &LocationTypePicker::typeChanged, this,
            [this](LocationType type) { m_model.setType(type); });
    connect(m_types, &LocationTypePicker::detailChanged, this,
            [this](const QString &detail) { m_model.setCustomTypeText(detail); });
    // The picker may shrink but not grow past its size hint, which leaves the spare height to the
    // list.
    m_types->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    body->addWidget(m_types);
    m_confirm->setObjectName(u"confirm"_s);
    // Spaces around the typed name are dropped, so " Gate 4 " is picked as "Gate 4". From there it
    // takes the same path as a tapped name.
    connect(m_confirm, &QPushButton::clicked, this, [this] { pick(m_search->text().trimmed()); });
    body->addWidget(m_confirm);
    column->addWidget(m_body, 1);

    auto *actions = new QHBoxLayout;
    QPushButton *cancel = manualGateButton(S::u(u"Скасувати"_s), this);
    cancel->setObjectName(u"text"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addStretch();
    actions->addWidget(cancel);
    column->addLayout(actions);
    // Comes last, as it touches nearly every widget made above and hides those that have nothing
    // to show yet.
    showState();
}

QCoro::Task<std::optional<LocationPickResult>>
ManualGateDialog::ask(QWidget *parent, ManualGateDialogModel::Services services,
                      ManualGateDialogModel::Arguments arguments)
{
    auto answered = answerOf(new ManualGateDialog(services, std::move(arguments), parent));
    const std::optional<LocationPickResult> picked = co_await answered;
    co_return picked;
}

QCoro::Task<std::optional<LocationPickResult>>
ManualGateDialog::askRouteStop(QWidget *parent, const TerminalSuggestionsService &suggestions,
                               const GateLoader &places, PlacePickLists offered)
{
    // The lists are moved out of the coroutine's own copy, so the caller's are left alone.
    // Arguments not named here keep their defaults.
    ManualGateDialogModel::Arguments arguments{
        .mode = ManualGateDialogModel::Mode::destination,
        .recentNames = std::move(offered.visitedNames),
        .knownNames = std::move(offered.knownNames),
        .firms = std::move(offered.firms),
        .gates = std::move(offered.gates),
    };
    auto asking = ask(parent, {suggestions, places}, std::move(arguments));
    const std::optional<LocationPickResult> picked = co_await asking;
    co_return picked;
}

void ManualGateDialog::queryEdited(const QString &text)
{
    // The model has to know the new text first, since showState() reads everything from it.
    m_model.setQuery(text);
    showState();
}

// Sets every part that depends on the query from the model alone, so it can run at any time and
// any number of times with the same result. A new part that changes with typing belongs here.
void ManualGateDialog::showState()
{
    showManualGateText(m_firmsNote, m_model.firmsNote());
    showManualGateText(m_routeButton, m_model.routeButtonText());
    showManualGateText(m_mapButton, m_model.mapButtonText());
    const std::optional<QString> address = m_model.gpsAddress();
    m_gpsAddress->setText(address.value_or(QString()));
    m_gpsBox->setVisible(address.has_value());

    m_searchHelp->setText(m_model.searchHelp());
    const QStringList names = m_model.shownNames();
    m_list->setNames(names);
    // The caption and the empty-list text exclude each other: with names the caption shows,
    // without any the other text does.
    showManualGateText(m_listCaption,
                       names.isEmpty() ? std::nullopt : std::optional(m_model.listCaption()));
    showManualGateText(m_emptyList,
                       names.isEmpty() ? std::optional(m_model.emptyListText()) : std::nullopt);

    // The caption and the picker of types show and hide together. The confirm button follows a
    // test of its own.
    const bool creating = m_model.isCreatingUnknown();
    m_typesCaption->setVisible(creating);
    m_types->setVisible(creating);
    m_confirm->setVisible(m_model.offersConfirm());

    const QScreen *display = screen();
    // The height is worked out anew with each state, as typing can make the dialog compact and the
    // keyboard can change the room left. The compact share is the smaller one, 0.5 against 0.58.
    const double share = m_model.isCompact() ? manualGateCompactShare : manualGateFullShare;
    m_body->setMinimumHeight(int(KeyboardSafe::typeaheadHeight(
        display->availableGeometry().height(), KeyboardSafe::inset(this),
        display->devicePixelRatio(), share)));
}

LaunchedTask ManualGateDialog::pickPlace(QString text)
{
    // No pick for this text leaves the dialog open as it is.
    const std::optional<ManualGateDialogModel::Pick> picked = m_model.pick(text);
    if (!picked)
        co_return;
    // The model's own firm stands unless there are several to choose from. Then the driver's
    // choice replaces it, and choosing none gives the place without a firm: closing the firm
    // question does not cancel the pick.
    std::optional<LocationFirm> firm = picked->firm;
    if (!picked->firmChoice.isEmpty()) {
        auto asked = FirmChooserDialog::ask(this, picked->firmChoice);
        firm = co_await asked;
    }
    // This dialog may have been closed while the firm question was open. A late choice must then
    // not turn a cancelled dialog into an answered one.
    if (!isVisible())
        co_return;
    // The answer is stored before accept(), whose finished() signal tells those waiting that it
    // can be read.
    m_answer = m_model.result(*picked, firm);
    accept();
}
