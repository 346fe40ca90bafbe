/*
 * Lets a developer filter the built-in scenarios by a typed description and run them, with the
 * results shown on their cards. The constructor makes a card for each scenario once; filtering
 * only changes m_visible, and refresh shows or hides the cards to match. A run goes from startRun
 * through a short suspension to finishRun, which stores the results by scenario id. Each change of
 * m_visible, m_results or m_running has to be followed by refresh, since the widgets are updated
 * nowhere else.
 */
#include "dev_scenario_sim_screen.h"

#include "core/l10n/s.h"
#include "core/platform/clock.h"
#include "core/simulator/dev_scenario_simulator.h"
#include "dev_scenario_card.h"
#include "screens/chrome/screen_navigator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

constexpr int queryLines = 2;

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace

DevScenarioSimScreen::DevScenarioSimScreen(Services services, QWidget *parent)
    : QWidget(parent)
    , m_simulator(services.simulator)
    , m_clock(services.clock)
    , m_query(new QPlainTextEdit(this))
    , m_counter(new QLabel(this))
    , m_runVisible(new QPushButton(this))
    , m_runBusy(new QProgressBar(m_runVisible))
    , m_visible(m_simulator.scenarios())
{
    auto *back = new QToolButton(this);
    back->setObjectName(u"back"_s);
    back->setArrowType(Qt::LeftArrow);
    back->setAutoRaise(true);
    // services is a parameter that ends with the constructor, but its members are references, so
    // this address is the navigator's own and stays valid as long as the navigator lives.
    connect(back, &QToolButton::clicked, &services.navigator, &ScreenNavigator::pop);
    auto *title = new QLabel(S::u(u"🧪 Dev симуляція"_s), this);
    title->setObjectName(u"title"_s);
    m_counter->setObjectName(u"counter"_s);
    auto *appBar = new QHBoxLayout;
    appBar->addWidget(back);
    appBar->addWidget(title, 1);
    appBar->addWidget(m_counter);

    auto *intro = new QLabel(
        S::u(u"Опиши ситуацію або обери сценарій — програма покаже реакцію AUTO / маршруту / "
             u"корекції без їзди в полі.\nНе пише логи й не чіпає живий GPS (R82)."_s),
        this);
    intro->setObjectName(u"intro"_s);
    intro->setWordWrap(true);

    m_query->setObjectName(u"query"_s);
    m_query->setPlaceholderText(S::u(u"Напр.: soft 50м head · чужий mid-road · stale pin · "
                                     u"корекція missed OUT · подібні назви"_s));
    // Tab moves on to the next widget instead of putting a tab character into the description.
    m_query->setTabChangesFocus(true);
    // Two text lines plus the document margin and the frame on both sides, and 4 pixels to spare.
    // With a line spacing of 16, a margin of 4 and a frame of 1 that is 32 + 8 + 2 + 4 = 46.
    m_query->setFixedHeight(m_query->fontMetrics().lineSpacing() * queryLines
                            + qCeil(m_query->document()->documentMargin() * 2)
                            + m_query->frameWidth() * 2 + 4);
    m_query->installEventFilter(this);
    // The list already follows the typing; the button and the submit key apply the same filter to
    // the same text again.
    connect(m_query, &QPlainTextEdit::textChanged, this, &DevScenarioSimScreen::filter);
    auto *filterButton = new QToolButton(this);
    filterButton->setObjectName(u"filter"_s);
    filterButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(filterButton, &QToolButton::clicked, this, &DevScenarioSimScreen::filter);
    auto *queryRow = new QHBoxLayout;
    queryRow->addWidget(m_query, 1);
    queryRow->addWidget(filterButton, 0, Qt::AlignVCenter);

    m_runVisible->setObjectName(u"runVisible"_s);
    m_runVisible->setMinimumHeight(40);
    m_runBusy->setObjectName(u"runBusy"_s);
    // An equal minimum and maximum turn the bar into a moving busy indicator without a percentage.
    m_runBusy->setRange(0, 0);
    m_runBusy->setTextVisible(false);
    m_runBusy->setFixedSize(24, 6);
    // The busy bar lies inside the button, at its left edge, in place of the icon that refresh
    // takes away during a run.
    auto *busyPlace = new QHBoxLayout(m_runVisible);
    busyPlace->setContentsMargins(16, 0, 0, 0);
    busyPlace->addWidget(m_runBusy, 0, Qt::AlignVCenter);
    busyPlace->addStretch();
    connect(m_runVisible, &QPushButton::clicked, this, [this] { launch(runVisible()); });

    // Made without a parent, as the scroll area takes ownership in setWidget.
    auto *list = new QWidget;
    auto *cards = new QVBoxLayout(list);
    for (const DevScenario &scenario : m_simulator.scenarios()) {
        auto *card = new DevScenarioCard(scenario, list);
        // The scenario is captured by copy because the loop variable is gone by the time of a
        // click.
        connect(card, &DevScenarioCard::runRequested, this,
                [this, scenario] { launch(runOne(scenario)); });
        cards->addWidget(card);
        // refresh finds a card by its scenario id, so the ids have to be distinct.
        m_cards.insert(scenario.id, card);
    }
    cards->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"scenarioList"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);

    auto *controls = new QVBoxLayout;
    controls->setContentsMargins(16, 0, 16, 0);
    controls->addWidget(intro);
    controls->addLayout(queryRow);
    controls->addWidget(m_runVisible);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(appBar);
    layout->addLayout(controls);
    layout->addWidget(divider(this));
    layout->addWidget(scroll, 1);
    // Has to come after the cards are made: it sets the run button's first text and hides the
    // counter and the busy bar.
    refresh();
}

DevScenarioSimScreen::~DevScenarioSimScreen() = default;

// The submit key filters instead of starting a new line.
bool DevScenarioSimScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. Returning true keeps the
    // line break out of the editor.
    if (watched == m_query && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            filter();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DevScenarioSimScreen::filter()
{
    m_visible = m_simulator.matchDescription(m_query->toPlainText());
    refresh();
}

// The busy state is drawn before the scenarios run, which they do at once, in the event loop.
LaunchedTask DevScenarioSimScreen::runOne(DevScenario scenario)
{
    // The scenario is taken by value, so the coroutine holds its own copy across the suspension.
    startRun();
    const std::chrono::milliseconds noDelay{0};
    auto drawn = m_clock.sleep(noDelay);
    co_await drawn;
    finishRun({DevScenarioSimulator::run(scenario)});
}

LaunchedTask DevScenarioSimScreen::runVisible()
{
    // The query stays editable during the suspension and filter may replace m_visible, so the list
    // is copied first: the scenarios run are those shown when the button was pressed.
    const QList<DevScenario> shown = m_visible;
    startRun();
    const std::chrono::milliseconds noDelay{0};
    auto drawn = m_clock.sleep(noDelay);
    co_await drawn;
    finishRun(DevScenarioSimulator::runAll(shown));
}

void DevScenarioSimScreen::startRun()
{
    m_running = true;
    refresh();
}

void DevScenarioSimScreen::finishRun(const QList<DevScenarioResult> &results)
{
    // A rerun overwrites the earlier result with the same id. A scenario that failed and then
    // passes counts as ✓1 ✗0, not as one of each.
    for (const DevScenarioResult &result : results)
        m_results.insert(result.id, result);
    m_running = false;
    refresh();
}

void DevScenarioSimScreen::refresh()
{
    // Counts over the stored results, hidden scenarios included: five results with three passed
    // give ✓3 ✗2, whatever the filter shows.
    const auto passed = std::ranges::count_if(
        m_results, [](const DevScenarioResult &result) { return result.passed; });
    m_counter->setVisible(!m_results.isEmpty());
    m_counter->setText(u"✓%1  ✗%2"_s.arg(passed).arg(m_results.size() - passed));

    m_runVisible->setText(
        S::plural(u"dev_run_scenarios_count"_s, m_visible.size(),
                  S::UkrainianForms::invariable(u"Запустити {count} сценаріїв"_s)));
    // During a run this button and the cards' own buttons are disabled together, which keeps a
    // second run from starting before finishRun.
    m_runVisible->setEnabled(!m_running);
    m_runVisible->setIcon(m_running ? QIcon() : style()->standardIcon(QStyle::SP_MediaPlay));
    m_runBusy->setVisible(m_running);

    QSet<QString> shown;
    for (const DevScenario &scenario : std::as_const(m_visible))
        shown.insert(scenario.id);
    // Hidden cards are updated too, so a card is already correct when a later filter brings it
    // back.
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        const auto result = m_results.constFind(it.key());
        it.value()->showState(
            result == m_results.cend() ? std::nullopt : std::optional(result.value()), m_running);
        it.value()->setVisible(shown.contains(it.key()));
    }
}
