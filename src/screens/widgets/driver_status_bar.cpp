/*
 * Builds the driver's bar once, as a row of three rig tiles, a row of text tiles, a strip of chips
 * and a hint, and then refills it from a DriverStatusBarView on each setInput. Tiles are kept and
 * updated in place, while chips are deleted and made anew. A long press on a rig tile opens a
 * RigActionSheet with that tile's entries, and the action chosen there leaves the bar as the
 * vehicleTileAction signal. Whether menus are on is stored by setInput and checked both before the
 * sheet opens and after it closes.
 */
#include "driver_status_bar.h"

#include "driver_panel_colors.h"
#include "leading_emoji.h"
#include "press_tile.h"
#include "reserved_space.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using RigTile = DriverStatusBarView::RigTile;

constexpr int statusTileHeight = 64;
constexpr int rigTileHeight = 84;
// The chips' line is kept while no chip shows, so that a chip coming or going moves nothing.
constexpr int chipHeight = 28;

QLabel *statusTextTile(const QString &name, QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setObjectName(name);
    tile->setAlignment(Qt::AlignCenter);
    tile->setWordWrap(true);
    tile->setFixedHeight(statusTileHeight);
    return tile;
}

// setStyleSheet replaces the whole sheet, so the font rule is appended again each time the tone is
// applied.
void showStatusTile(QLabel *label, const DriverStatusBarView::TextTile &tile)
{
    label->setText(tile.text);
    label->setStyleSheet(DriverPanelColors::tileStyle(DriverPanelColors::of(tile.tone))
                         + u" QLabel { font-size: 13px; font-weight: bold; }"_s);
}

QString rigMenuGlyph(DriverStatusBarView::MenuIcon icon)
{
    switch (icon) {
    case DriverStatusBarView::MenuIcon::swap:
        return u"⇄"_s;
    case DriverStatusBarView::MenuIcon::link:
        return u"🔗"_s;
    case DriverStatusBarView::MenuIcon::brokenLink:
        return u"⛓"_s;
    case DriverStatusBarView::MenuIcon::swapOpposite:
        return u"⇅"_s;
    case DriverStatusBarView::MenuIcon::trayIn:
        return u"📥"_s;
    case DriverStatusBarView::MenuIcon::trayOut:
        return u"📤"_s;
    }
    // An icon outside the enum gives an empty string, and the entry then shows no glyph.
    return {};
}

} // namespace

// Each entry becomes a flat button holding an icon label and a text label. A click stores the
// entry's action and accepts the dialog; closing it any other way leaves no choice stored.
RigActionSheet::RigActionSheet(const QList<DriverStatusBarView::MenuEntry> &entries,
                               QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"rigActionSheet"_s);
    setModal(true);
    setStyleSheet(u"QDialog { background-color: #1E1E1E; }"
                  " QPushButton { border: none; background: transparent; min-height: 44px; }"
                  " QPushButton:hover { background-color: #2A2A2A; }"
                  " QLabel { font-size: 15px; background: transparent; }"_s);
    auto *column = new QVBoxLayout(this);
    for (const DriverStatusBarView::MenuEntry &entry : entries) {
        auto *button = new QPushButton(this);
        // entry() finds the button by this name, so labels should differ within one sheet; with
        // duplicates the first match is returned.
        button->setObjectName(entry.label);
        auto *row = new QHBoxLayout(button);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(14);
        // A label that begins with its own emoji shows it as the icon, in place of the glyph.
        const LeadingEmoji parts = LeadingEmoji::of(entry.label);
        auto *icon
            = new QLabel(parts.emoji.isEmpty() ? rigMenuGlyph(entry.icon) : parts.emoji, button);
        icon->setStyleSheet(u"color: #FFC107;"_s);
        auto *label = new QLabel(parts.text, button);
        for (QLabel *part : {icon, label}) {
            // The labels cover the button, so they must let the mouse through for the click to
            // reach it.
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(part);
        }
        row->addStretch();
        // A button does not size itself by a layout inside it.
        button->setMinimumSize(row->sizeHint());
        // Copied because the click comes after the loop, when the reference to the entry is no
        // longer valid.
        const VehicleTileAction action = entry.action;
        connect(button, &QPushButton::clicked, this, [this, action] {
            // Stored before accept(), since accept() emits finished and the bar reads the choice
            // in its handler.
            m_chosen = action;
            accept();
        });
        column->addWidget(button);
    }
}

QAbstractButton *RigActionSheet::entry(const QString &label) const
{
    // Null when no entry has this label.
    return findChild<QAbstractButton *>(label);
}

DriverStatusBar::DriverStatusBar(Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_tripTile(statusTextTile(u"tripTile"_s, this))
    , m_terminalTile(statusTextTile(u"terminalTile"_s, this))
    , m_countersTile(statusTextTile(u"countersTile"_s, this))
    , m_chipRow(new QHBoxLayout)
    , m_hint(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *rigRow = new QHBoxLayout;
    rigRow->setSpacing(6);
    // Named as the other tiles are, so a scripted day can hold them.
    const std::array<std::pair<RigTile, QString>, 3> rigTiles{
        {{RigTile::truck, u"truckTile"_s},
         {RigTile::chassis, u"chassisTile"_s},
         {RigTile::container, u"containerTile"_s}}};
    for (const auto &[rigTile, name] : rigTiles) {
        // A plain copy for the lambda below, because a structured binding cannot be captured
        // before C++20.
        const RigTile tile = rigTile;
        auto *widget = new PressTile(m_clock, this);
        widget->setObjectName(name);
        widget->setFixedHeight(rigTileHeight);
        auto *inner = new QVBoxLayout(widget);
        inner->setContentsMargins(4, 6, 4, 6);
        inner->setSpacing(2);
        auto *heading = new QLabel(widget);
        heading->setObjectName(u"caption"_s);
        heading->setAlignment(Qt::AlignCenter);
        auto *value = new QLabel(widget);
        value->setObjectName(u"value"_s);
        value->setAlignment(Qt::AlignCenter);
        value->setStyleSheet(u"font-size: 17px; font-weight: bold;"_s);
        inner->addWidget(heading);
        inner->addWidget(value);
        connect(widget, &PressTile::longPressed, this, [this, tile] { openMenu(tile); });
        rigRow->addWidget(widget);
        // Both lists grow in the order truck, chassis, container. setInput and rigTile() index
        // into them, so this order has to agree with the enum's values and with the view's list.
        m_rigTiles.append(widget);
        m_rigValues.append(value);
    }
    column->addLayout(rigRow);

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    statusRow->addWidget(m_tripTile);
    statusRow->addWidget(m_terminalTile);
    statusRow->addWidget(m_countersTile);
    column->addLayout(statusRow);

    auto *chipStrip = new QWidget(this);
    chipStrip->setObjectName(u"chipStrip"_s);
    chipStrip->setFixedHeight(chipHeight);
    chipStrip->setLayout(m_chipRow);
    m_chipRow->setContentsMargins(0, 0, 0, 0);
    m_chipRow->setSpacing(6);
    // This stretch stays the last item and pushes the chips to the left.
    m_chipRow->addStretch();
    column->addWidget(chipStrip);

    m_hint->setObjectName(u"rigMenuHint"_s);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setStyleSheet(u"color: #90A4AE; font-size: 11px;"_s);
    ReservedSpace::keepWhenHidden(m_hint);
    column->addWidget(m_hint);

    // An empty input gives every tile its text and colour before real data comes. It has to follow
    // the building above, because it reaches into the tiles, the chip row and the hint.
    setInput({});
}

void DriverStatusBar::setInput(const DriverStatusBarInput &input)
{
    const DriverStatusBarView view(input);
    m_menusOn = view.rigMenusOn();
    const QList<DriverStatusBarView::RigTileView> rig = view.rigTiles();
    for (qsizetype i = 0; i < rig.size(); ++i) {
        const DriverStatusBarView::RigTileView &tile = rig.at(i);
        PressTile *widget = m_rigTiles.at(i);
        widget->setPresses(false, m_menusOn);
        widget->setStyleSheet(DriverPanelColors::tileStyle(DriverPanelColors::of(tile.tone)));
        // The heading is looked up by the name given in the constructor and used without a null
        // check, so both places must keep the same name.
        widget->findChild<QLabel *>(u"caption"_s)->setText(tile.emoji + u' ' + tile.caption);
        m_rigValues.at(i)->setText(tile.value);
    }
    showStatusTile(m_tripTile, view.tripTile());
    showStatusTile(m_terminalTile, view.terminalTile());
    const std::optional<DriverStatusBarView::TextTile> counters = view.countersTile();
    if (counters)
        showStatusTile(m_countersTile, *counters);
    // Without counters the tile keeps its old text but is hidden, and the other two share the row.
    m_countersTile->setVisible(counters.has_value());

    // Deleting a widget also takes it out of its layout, so afterwards the row holds just the
    // stretch.
    qDeleteAll(m_chips);
    m_chips.clear();
    for (const DriverStatusBarView::TextTile &chip : view.chips()) {
        auto *label = new QLabel(chip.text, m_chipRow->parentWidget());
        label->setObjectName(u"chip"_s);
        label->setFixedHeight(chipHeight);
        label->setStyleSheet(DriverPanelColors::chipStyle(DriverPanelColors::of(chip.tone)));
        // Inserts in front of the stretch: with two chips in place the count is 3, so the third
        // goes in at index 2 and the view's order is kept.
        m_chipRow->insertWidget(m_chipRow->count() - 1, label);
        m_chips.append(label);
    }
    m_hint->setText(view.hint());
    m_hint->setVisible(!view.hint().isEmpty());
}

PressTile *DriverStatusBar::rigTile(RigTile tile) const
{
    return m_rigTiles.at(int(tile));
}

QStringList DriverStatusBar::chipTexts() const
{
    QStringList texts;
    for (const QLabel *chip : m_chips)
        texts.append(chip->text());
    return texts;
}

void DriverStatusBar::openMenu(RigTile tile)
{
    // The second test keeps a further long press from opening another sheet over the one already
    // there.
    if (!m_menusOn || m_sheet)
        return;
    m_sheet = new RigActionSheet(DriverStatusBarView::menu(tile), this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Delete on close is deferred to the event loop, so the sheet still exists while this handler
    // reads its choice.
    connect(m_sheet, &QDialog::finished, this, [this, sheet = m_sheet.data()] {
        const std::optional<VehicleTileAction> action = sheet->chosen();
        // A dismissed sheet has no action. The menus are checked again because new input may have
        // turned them off while the sheet was open.
        if (action && m_menusOn)
            Q_EMIT vehicleTileAction(*action);
    });
    // open() returns at once instead of blocking, so the bar goes on taking input and the result
    // arrives through finished.
    m_sheet->open();
}
