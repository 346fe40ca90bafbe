#pragma once

#include "core/simulator/dev_scenario.h"

#include <QFrame>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

// One scenario on the simulator screen, as an expandable tile: a science icon in the colour of
// its category, the title, the category and the last outcome; expanded, the description, the
// lines behind the outcome and a button that runs the scenario.
class DevScenarioCard final : public QFrame
{
    Q_OBJECT

public:
    explicit DevScenarioCard(const DevScenario &scenario, QWidget *parent = nullptr);

    // Shows the scenario's last result (none before its first run) and whether a run is going
    // on, which disables the run button.
    void showState(const std::optional<DevScenarioResult> &result, bool running);
    [[nodiscard]] bool isExpanded() const;
    void setExpanded(bool expanded);

    // The category's label, as shown (not translated).
    [[nodiscard]] static QString categoryLabel(DevScenarioCategory category);

Q_SIGNALS:
    void runRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_header;
    QToolButton *m_expand;
    QWidget *m_body;
    QLabel *m_outcome;
    QLabel *m_details;
    QPushButton *m_run;
};
