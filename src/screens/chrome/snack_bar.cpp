/*
 * Shows a notice over the window and hides it when a single-shot timer fires. showNotice styles,
 * sizes and raises the label before starting the timer; an event filter on the window places it
 * again at each resize.
 */
#include "snack_bar.h"

#include "core/platform/clock.h"
#include "screens/theme/app_theme.h"

#include <QEvent>

using namespace Qt::StringLiterals;

SnackBar::SnackBar(Clock &clock, QWidget *window)
    : QLabel(window)
    , m_timer(clock.createTimer())
{
    setObjectName(u"snackBar"_s);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &ClockTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
    // An explicit hide keeps the label hidden when the window is shown.
    hide();
}

SnackBar::~SnackBar() = default;

void SnackBar::showNotice(const QString &text, std::chrono::milliseconds duration, NoticeTone tone)
{
    const AppTheme::TextOnGround colors = AppTheme::notice(tone);
    setStyleSheet(u"background: %1; color: %2; border-radius: 8px; padding: 12px;"_s.arg(
        AppTheme::cssColor(colors.ground), AppTheme::cssColor(colors.text)));
    setText(text);
    place();
    show();
    raise();
    m_timer->start(duration);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void SnackBar::place()
{
    const QRect area = parentWidget()->rect();
    // A window 400 wide gives 368, leaving 16 at each side; one 1000 wide gives 560.
    const int width = std::min(area.width() - 32, 560);
    setFixedWidth(width);
    // The height follows from the wrapped text, so the width must be fixed first.
    adjustSize();
    move((area.width() - width) / 2, area.height() - height() - 16);
}
