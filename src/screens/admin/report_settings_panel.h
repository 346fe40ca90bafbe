/*
 * Keeps the report settings form and the controller behind it together in one widget. The
 * constructor takes the services, company and session; the private show and take methods stand
 * between the controller and the inputs, which are kept as members. Text fields are looked up by
 * name, rule cards by event, and switches through pointers to the settings they stand for.
 */
#pragma once

#include "core/reports/report_settings_controller.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class ReportRuleCard;

// The company's report settings: which driver events are reported, to whom and how; the trip
// indicator and trip-count switches; the report contacts and the device's test mode. One save
// stores them all.
class ReportSettingsPanel final : public QWidget
{
    Q_OBJECT

public:
    ReportSettingsPanel(ReportSettingsController::Services services, QString companyId,
                        AuthSession session, QWidget *parent = nullptr);
    ~ReportSettingsPanel() override;

    // The panel keeps ownership, so the reference is good only as long as the panel lives.
    [[nodiscard]] ReportSettingsController &controller() const { return *m_controller; }
    [[nodiscard]] QLabel *explanation() const { return m_explanation; }
    [[nodiscard]] QLabel *stampLine() const { return m_stamp; }
    [[nodiscard]] QLabel *countStampLine() const { return m_countStamp; }
    [[nodiscard]] QLineEdit *field(const QString &name) const;
    [[nodiscard]] QCheckBox *testModeSwitch() const { return m_testMode; }
    [[nodiscard]] QWidget *testFields() const { return m_testFields; }
    // QHash::value() gives null for an event that has no card, so check the result before using
    // it.
    [[nodiscard]] ReportRuleCard *card(ReportEventId event) const { return m_cards.value(event); }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }

private:
    [[nodiscard]] QWidget *buildForm();
    [[nodiscard]] QWidget *tripIndicatorSection();
    [[nodiscard]] QWidget *tripCountSection();
    [[nodiscard]] QWidget *testModeSection();
    QLineEdit *addField(QVBoxLayout *layout, const QString &name, const QString &label,
                        bool phone = false);
    void showRules();
    void showFields();
    void takeFields();
    void showSaving(bool saving);

    // As a member it is destroyed before the QWidget base deletes the child widgets, so a child's
    // destruction must not reach for it.
    std::unique_ptr<ReportSettingsController> m_controller;
    // Has no default value, unlike the pointers below, so the constructor must set it before
    // anything reads it.
    QStackedLayout *m_stack;
    QLabel *m_explanation = nullptr;
    QLabel *m_stamp = nullptr;
    QLabel *m_countStamp = nullptr;
    QHash<QString, QLineEdit *> m_fields;
    // Pairing a box with a pointer to member lets one loop serve all the switches: for a pair p
    // and a config c, c.*p.second is the flag that p.first shows.
    QList<std::pair<QCheckBox *, bool TripIndicatorConfig::*>> m_indicatorSwitches;
    QList<std::pair<QCheckBox *, bool TripCountRules::*>> m_countSwitches;
    QCheckBox *m_testMode = nullptr;
    QWidget *m_testFields = nullptr;
    QVBoxLayout *m_cardList = nullptr;
    QHash<ReportEventId, ReportRuleCard *> m_cards;
    QPushButton *m_save = nullptr;
};
