/*
 * Builds one checkable button per messenger and ties them together in an exclusive group, whose
 * button ids are the channels' enum values. That id is the link in both directions: a click turns
 * it back into a channel, stores it and emits picked(), while button() finds a channel's button by
 * it. The stored selection and the checked button change together on both paths, by click and by
 * setSelected().
 */
#include "messenger_picker_row.h"

#include "core/models/common/enum_names.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The name line over the strength line.
QString cardText(MessengerChannel channel)
{
    const QString strength = MessengerChannelMeta::strengthUk(channel);
    return MessengerChannelMeta::icon(channel) + u' ' + MessengerChannelMeta::displayName(channel)
        + u'\n' + (channel == MessengerChannel::signal ? u"🔒 "_s + strength : strength);
}

} // namespace

MessengerPickerRow::MessengerPickerRow(MessengerChannel selected, QWidget *parent)
    : QWidget(parent)
    , m_buttons(new QButtonGroup(this))
    , m_selected(selected)
{
    setObjectName(u"messengerPicker"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const MessengerChannel channel :
         {MessengerChannel::signal, MessengerChannel::whatsapp, MessengerChannel::telegram,
          MessengerChannel::viber, MessengerChannel::email}) {
        auto *choice = new QPushButton(cardText(channel), this);
        choice->setObjectName(enumName(channel));
        choice->setCheckable(true);
        // Checked before the button joins the group and before the signal is connected, so the
        // initial choice emits nothing.
        choice->setChecked(channel == selected);
        // Signal is the one recommended: a wider border marks it.
        const int border = channel == MessengerChannel::signal ? 3 : 1;
        // Both rules get the same width from the one argument, 3 for Signal and 1 for the others,
        // so checking a button does not change its size.
        choice->setStyleSheet(u"QPushButton { border: %1px solid #455A64; padding: 6px; } "
                              u"QPushButton:checked { background: #1B5E20; font-weight: bold; "
                              u"border: %1px solid #69F0AE; }"_s.arg(border));
        m_buttons->addButton(choice, int(channel));
        layout->addWidget(choice);
    }
    m_buttons->setExclusive(true);
    // idClicked follows clicks, not setChecked(). A click on the button already checked emits
    // picked() again with the same channel.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) {
        m_selected = MessengerChannel(id);
        Q_EMIT picked(m_selected);
    });
}

QPushButton *MessengerPickerRow::button(MessengerChannel channel) const
{
    // The cast holds because the group is given only QPushButtons. A channel without a button here
    // gives null.
    return static_cast<QPushButton *>(m_buttons->button(int(channel)));
}

void MessengerPickerRow::setSelected(MessengerChannel channel)
{
    // The click handler does not run for setChecked(), so the stored value is set here by hand.
    // The channel must be one that has a button.
    m_selected = channel;
    button(channel)->setChecked(true);
}
