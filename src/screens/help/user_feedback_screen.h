#pragma once

#include "core/help/user_feedback_controller.h"

#include <QWidget>

class Notices;
class QPlainTextEdit;
class QPushButton;
class ScreenNavigator;

// "Write to us": a category (fault, request, idea), a message and the send button. A sent
// message closes the screen with thanks; a refused one stays with its text and category.
class UserFeedbackScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        UserFeedbackController::Services feedback;
        Notices &notices;
    };

    UserFeedbackScreen(const QString &driverPhone, const QString &companyId,
                       const Services &services, ScreenNavigator &navigator,
                       QWidget *parent = nullptr);

    [[nodiscard]] UserFeedbackController &controller() const { return *m_controller; }

private:
    void showState();
    void settle(UserFeedbackController::Outcome outcome);

    Notices &m_notices;
    ScreenNavigator &m_navigator;
    UserFeedbackController *m_controller;
    QList<QPushButton *> m_categories;
    QPlainTextEdit *m_message;
    QPushButton *m_send;
};
