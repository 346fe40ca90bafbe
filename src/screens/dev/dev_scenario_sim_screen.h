#pragma once

#include "core/platform/launched_task.h"
#include "core/simulator/dev_scenario.h"

#include <QHash>
#include <QList>
#include <QWidget>

class Clock;
class DevScenarioCard;
class DevScenarioSimulator;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class ScreenNavigator;

// The developer's page of the built-in scenarios: a description typed in picks the scenarios
// shown, and one or all of the shown ones run, each card showing its last outcome and the app
// bar counting passed and failed results. It reads and writes nothing outside itself.
class DevScenarioSimScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        DevScenarioSimulator &simulator;
        // Lets the busy state be drawn before the scenarios run.
        Clock &clock;
        // The way back.
        ScreenNavigator &navigator;
    };

    explicit DevScenarioSimScreen(Services services, QWidget *parent = nullptr);
    ~DevScenarioSimScreen() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The shown scenarios become those matching the typed description.
    void filter();
    LaunchedTask runOne(DevScenario scenario);
    LaunchedTask runVisible();
    void startRun();
    void finishRun(const QList<DevScenarioResult> &results);
    // Brings the counter, the run button and the cards in line with the state.
    void refresh();

    DevScenarioSimulator &m_simulator;
    Clock &m_clock;
    QPlainTextEdit *m_query;
    QLabel *m_counter;
    QPushButton *m_runVisible;
    QProgressBar *m_runBusy;
    QHash<QString, DevScenarioCard *> m_cards;
    QList<DevScenario> m_visible;
    // The last result of each scenario run here, also of those no longer shown.
    QHash<QString, DevScenarioResult> m_results;
    bool m_running = false;
};
