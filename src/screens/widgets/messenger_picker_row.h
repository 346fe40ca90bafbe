#pragma once

#include "core/models/company/messenger_channel.h"

#include <QWidget>

class QButtonGroup;
class QPushButton;

// The five messengers in a row (Signal, WhatsApp, Telegram, Viber, e-mail): the chosen one is
// highlighted, and a click chooses another.
class MessengerPickerRow final : public QWidget
{
    Q_OBJECT

public:
    explicit MessengerPickerRow(MessengerChannel selected, QWidget *parent = nullptr);

    [[nodiscard]] MessengerChannel selected() const { return m_selected; }
    [[nodiscard]] QPushButton *button(MessengerChannel channel) const;
    // Shows the channel as chosen without telling anyone.
    void setSelected(MessengerChannel channel);

Q_SIGNALS:
    void picked(MessengerChannel channel);

private:
    QButtonGroup *m_buttons;
    MessengerChannel m_selected;
};
