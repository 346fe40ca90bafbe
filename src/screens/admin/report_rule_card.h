#pragma once

#include "core/models/company/report_rule.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

// One report rule of the report settings: the event's switch, its routes with their recipient,
// channel, frequency, language and detail, the content options of the summary reports, and the
// contact fields of a WhatsApp group or another recipient. Every change goes out at once as a
// signal; the card shows what it is given back.
class ReportRuleCard final : public QWidget
{
    Q_OBJECT

public:
    // groupLink: the panel's WhatsApp group link as typed, shown where a group route has none.
    ReportRuleCard(ReportRule rule, std::function<QString()> groupLink, QWidget *parent = nullptr);

    // Rebuilds the routes only when they changed other than by typing in this card.
    void show(const ReportRule &rule);

    [[nodiscard]] QCheckBox *enabledSwitch() const { return m_enabled; }
    [[nodiscard]] QLabel *summary() const { return m_summary; }
    [[nodiscard]] QWidget *body() const { return m_body; }
    [[nodiscard]] QPushButton *addButton() const { return m_add; }
    [[nodiscard]] QToolButton *expander() const { return m_expander; }

Q_SIGNALS:
    void enabledToggled(bool enabled);
    void routeAdded();
    void routeRemoved(int index);
    void routeChanged(int index, const ReportDeliveryRoute &route);

private:
    void showHeader();
    void rebuildBody();
    [[nodiscard]] QWidget *routeBox(int index, const ReportDeliveryRoute &route);
    [[nodiscard]] QWidget *contentOptions(int index, const ReportDeliveryRoute &route);
    [[nodiscard]] QWidget *groupFields(int index, const ReportDeliveryRoute &route);
    [[nodiscard]] QWidget *contactFields(int index, const ReportDeliveryRoute &route);
    // A change typed into a field: the card keeps its fields instead of rebuilding them.
    void typed(int index, const ReportDeliveryRoute::Changes &changes);
    // A change of a dropdown or a switch, made to the route as it is now (fields typed since
    // the card was built included); the card is rebuilt from what comes back.
    void change(int index, const ReportDeliveryRoute::Changes &changes);

    ReportRule m_rule;
    std::function<QString()> m_groupLink;
    QCheckBox *m_enabled;
    QLabel *m_title;
    QLabel *m_summary;
    QToolButton *m_expander;
    QWidget *m_body = nullptr;
    QPushButton *m_add = nullptr;
};
