#pragma once

#include "core/fleet_chat/chat_settings_controller.h"

#include <QWidget>

class Notices;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// The administration's section of the fleet chat ("💬 Група"): the group chat switch, the chat's
// name and the planners' phones (chips with a delete mark), saved with one button.
class ChatSettingsPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        ChatSettingsController::Services settings;
        Notices &notices;
    };

    ChatSettingsPanel(const QString &companyId, Services services, QWidget *parent = nullptr);

    [[nodiscard]] ChatSettingsController &controller() const { return *m_controller; }

private:
    void showLoaded();
    void showState();
    void showPlanners();
    void addPlanner();
    void tell(CompanySettingsStore::SaveOutcome outcome);

    Notices &m_notices;
    ChatSettingsController *m_controller;
    QStackedLayout *m_pages;
    QCheckBox *m_enabled;
    QLineEdit *m_name;
    QWidget *m_chips;
    QHBoxLayout *m_chipRow;
    QLineEdit *m_phone;
    QPushButton *m_save;
};
