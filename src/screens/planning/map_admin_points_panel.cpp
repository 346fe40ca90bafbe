/*
 * Lists the pins it is given and reports the user's wishes as signals; it changes no pin itself.
 * showPins() is the one way in: it takes the pins and the selected id, rebuilds the rows if the
 * pins differ, and lets showSelected() colour them. A click on a row only emits pinChosen, so the
 * highlight moves when the owner calls showPins() with the new id.
 */
#include "map_admin_points_panel.h"

#include "core/l10n/s.h"
#include "core/places/gate_role_labels.h"
#include "core/planning/map_admin_layers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// What one action button needs: the value it emits, its face, its tooltip and its object name.
struct PointsAction
{
    MapAdminPointsPanel::Action action;
    QString glyph;
    QString toolTip;
    QString objectName;
};

// The order must match the Action enum, because actionButton() uses the enum value as an index
// into the buttons made from this list: addFirm is 0 and remove is 4.
QList<PointsAction> pointsActions()
{
    using enum MapAdminPointsPanel::Action;
    return {{addFirm, u"🏢"_s, u"Додати фірму на цю локацію"_s, u"pinAddFirm"_s},
            {instructions, u"📋"_s, u"Інструкції локації"_s, u"pinInstructions"_s},
            {showOnMap, u"🎯"_s, u"Показати на карті"_s, u"pinShow"_s},
            {edit, u"✏️"_s, u"Редагувати"_s, u"pinEdit"_s},
            {remove, u"🗑"_s, u"Прибрати"_s, u"pinRemove"_s}};
}

// The second line of a row: the role's title, followed by " · " and the point label when the pin
// has one.
QString subtitleOf(const GateDefinition &pin)
{
    const QString title = GateRoleLabels::titleFor(pin.role);
    return pin.pointLabel ? title + u" · "_s + *pin.pointLabel : title;
}

} // namespace

MapAdminPointsPanel::MapAdminPointsPanel(QWidget *parent)
    : QFrame(parent)
    , m_header(new QLabel(this))
    , m_search(new QLineEdit(this))
    , m_list(new QListWidget(this))
    , m_empty(new QLabel(this))
{
    setObjectName(u"mapPointsPanel"_s);
    setFixedWidth(panelWidth);
    // The selector names this panel, so the border and background are not applied to the child
    // widgets as well.
    setStyleSheet(u"#mapPointsPanel { background: #1E1E1E; border-left: 1px solid #424242; }"_s);
    m_header->setObjectName(u"pointsHeader"_s);
    m_header->setStyleSheet(u"font-weight: bold;"_s);
    auto *close = new QToolButton(this);
    close->setObjectName(u"pointsClose"_s);
    close->setText(u"✕"_s);
    close->setToolTip(S::u(u"Сховати таблицю"_s));
    connect(close, &QToolButton::clicked, this, &MapAdminPointsPanel::closeRequested);
    auto *top = new QHBoxLayout;
    top->addWidget(m_header, 1);
    top->addWidget(close);

    m_search->setObjectName(u"pointsSearch"_s);
    m_search->setPlaceholderText(S::u(u"Пошук за назвою / типом…"_s));
    connect(m_search, &QLineEdit::textChanged, this, &MapAdminPointsPanel::queryChanged);

    m_list->setObjectName(u"pointsList"_s);
    // Lets the list measure one row and reuse its size, which holds because each row is two lines
    // of text.
    m_list->setUniformItemSizes(true);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        Q_EMIT pinChosen(item->data(Qt::UserRole).toString());
    });
    m_empty->setObjectName(u"pointsEmpty"_s);
    m_empty->setText(S::u(u"Немає точок — довгий тап на карті"_s));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);

    auto *actions = new QHBoxLayout;
    for (const PointsAction &entry : pointsActions()) {
        auto *button = new QPushButton(entry.glyph, this);
        button->setObjectName(entry.objectName);
        button->setToolTip(S::u(entry.toolTip));
        // A copy for the lambda, since entry refers to a list that is gone after the loop.
        const Action action = entry.action;
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (m_selected)
                Q_EMIT actionChosen(action, *m_selected);
        });
        actions->addWidget(button);
        m_actions.append(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_search);
    // The list and the empty notice share this space; showPins() shows one of them at a time.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_empty, 1);
    layout->addLayout(actions);
    // Gives the empty state at once: a count of 0, the notice instead of the list, and disabled
    // actions.
    showPins({}, std::nullopt);
}

// Gives null for an index outside the list.
QPushButton *MapAdminPointsPanel::actionButton(Action action) const
{
    return m_actions.value(int(action));
}

void MapAdminPointsPanel::showPins(const QList<GateDefinition> &pins,
                                   const std::optional<QString> &selectedGateId)
{
    m_header->setText(S::u(u"Таблиця точок"_s) + u" ("_s + QString::number(pins.size()) + u")"_s);
    m_selected = selectedGateId;
    // Equal pins keep their rows, so a mere change of selection does not rebuild a long list or
    // lose its scroll position.
    if (pins != m_pins) {
        m_pins = pins;
        m_list->clear();
        for (const GateDefinition &pin : pins) {
            auto *item = new QListWidgetItem(pin.name + u'\n' + subtitleOf(pin), m_list);
            item->setData(Qt::UserRole, pin.gateId);
            item->setData(Qt::DecorationRole, MapAdminLayers::roleColour(pin.role));
        }
    }
    m_list->setVisible(!pins.isEmpty());
    m_empty->setVisible(pins.isEmpty());
    showSelected();
}

// Relies on row n of the list being m_pins[n], which holds because showPins() fills both from the
// same list in the same order.
void MapAdminPointsPanel::showSelected()
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        const GateDefinition &pin = m_pins.at(row);
        // An empty m_selected equals no id, so without a selection each row gets the plain look.
        const bool selected = m_selected == pin.gateId;
        QColor tint = MapAdminLayers::roleColour(pin.role);
        tint.setAlphaF(0.15f);
        item->setBackground(selected ? QBrush(tint) : QBrush());
        item->setForeground(selected ? QBrush(MapAdminLayers::roleColour(pin.role))
                                     : QBrush(Qt::white));
        QFont font = item->font();
        font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
        item->setFont(font);
        if (selected)
            m_list->scrollToItem(item);
    }
    for (QPushButton *button : std::as_const(m_actions))
        button->setEnabled(m_selected.has_value());
}
