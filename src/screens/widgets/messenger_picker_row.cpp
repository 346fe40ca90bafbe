#include "messenger_picker_row.h"

#include "core/models/common/enum_names.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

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
        auto *choice = new QPushButton(MessengerChannelMeta::icon(channel) + u' '
                                           + MessengerChannelMeta::displayName(channel),
                                       this);
        choice->setObjectName(enumName(channel));
        choice->setCheckable(true);
        choice->setChecked(channel == selected);
        choice->setStyleSheet(u"QPushButton:checked { border: 1.5px solid #FFB300; "
                              "color: #FFB300; }"_s);
        m_buttons->addButton(choice, int(channel));
        layout->addWidget(choice);
    }
    m_buttons->setExclusive(true);
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) {
        m_selected = MessengerChannel(id);
        Q_EMIT picked(m_selected);
    });
}

QPushButton *MessengerPickerRow::button(MessengerChannel channel) const
{
    return static_cast<QPushButton *>(m_buttons->button(int(channel)));
}
