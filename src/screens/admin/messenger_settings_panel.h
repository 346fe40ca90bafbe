/*
 * Declares the widget that joins one messenger settings controller to a picker, a page stack and a
 * saving bar. The panel owns the controller, while the widgets are handed out as plain pointers.
 */
#pragma once

#include "core/messaging/messenger_settings_controller.h"

#include <QWidget>

#include <memory>

class MessengerPickerRow;
class QProgressBar;
class QStackedLayout;

// The company's preferred outside messenger: five cards, and a tap stores the choice.
class MessengerSettingsPanel final : public QWidget
{
    Q_OBJECT

public:
    MessengerSettingsPanel(MessengerSettingsController::Services services, QString companyId,
                           QWidget *parent = nullptr);
    ~MessengerSettingsPanel() override;

    [[nodiscard]] MessengerSettingsController &controller() const { return *m_controller; }
    [[nodiscard]] MessengerPickerRow *picker() const { return m_picker; }
    [[nodiscard]] QProgressBar *savingBar() const { return m_savingBar; }

private:
    void showSelected(MessengerChannel channel);

    std::unique_ptr<MessengerSettingsController> m_controller;
    // These three belong to Qt's parent tree, which deletes them with the panel, so they must not
    // be deleted by hand.
    QStackedLayout *m_stack;
    MessengerPickerRow *m_picker;
    QProgressBar *m_savingBar;
};
