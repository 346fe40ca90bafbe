/*
 * Builds a pane that holds either a hint or a scrolled column with a driver's title, phone, status
 * chip and labelled values. show() throws the old content away and builds it anew, so a caller
 * passes a whole row and nothing is patched in place. title(), phoneLine() and blocks() read back
 * what the last show() left. The constructor calls show() without a row, so title() has a label to
 * read from the start.
 */
#include "planner_board_detail_pane.h"

#include "core/l10n/s.h"
#include "planner_status_chip.h"
#include "planner_text_or_dash.h"
#include "screens/theme/app_theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PlannerBoardDetailPane::PlannerBoardDetailPane(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"boardDetailPane"_s);
    setFixedWidth(paneWidth);
    m_layout->setContentsMargins(0, 0, 0, 0);
    show(std::nullopt);
}

void PlannerBoardDetailPane::show(const std::optional<LiveDriverStatus> &row)
{
    // The title and phone labels live inside the content and die with it, so both pointers are
    // stale from here: m_phone is cleared below, and both paths set m_title again.
    delete m_content;
    m_blocks.clear();
    m_phone = nullptr;
    if (!row) {
        m_title = new QLabel(S::u(u"Оберіть рядок у таблиці — деталі водія справа."_s));
        m_title->setAlignment(Qt::AlignCenter);
        m_title->setWordWrap(true);
        m_title->setStyleSheet(u"color: #9E9E9E;"_s);
        m_content = m_title;
        m_layout->addWidget(m_content);
        return;
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget;
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(16, 16, 16, 16);
    // An id that starts with "pc:" stands for a parked chassis, not a phone. Without a label,
    // "pc:7" gets the chassis title and no phone line, while "123" is titled "+123" and gets the
    // phone line too.
    const bool parked = row->driverId.startsWith(u"pc:"_s);
    QString title = row->plannerDriverLabel();
    if (title.isEmpty())
        title = parked ? S::u(u"Відчеплене шасі"_s) : u"+"_s + row->driverId;
    m_title = new QLabel(title);
    m_title->setStyleSheet(u"font-size: 20pt; font-weight: bold;"_s);
    m_title->setWordWrap(true);
    lines->addWidget(m_title);
    if (!row->driverId.isEmpty() && !parked) {
        m_phone = new QLabel(u"+"_s + row->driverId);
        m_phone->setStyleSheet(u"color: #9E9E9E;"_s);
        lines->addWidget(m_phone);
    }
    lines->addWidget(new PlannerStatusChip(row->plannerStatusLabel(), row->tripState,
                                           row->isAwaitingAssignment(), AppTheme::Colors::page));
    m_layout->addWidget(scroll);
    m_content = scroll;
    // Captions come in untranslated, as the lambda passes them through S::u itself. It also
    // records the pair in m_blocks, so blocks() follows the order of the calls below.
    const auto block = [this, lines](const QString &label, const QString &value) {
        auto *caption = new QLabel(S::u(label));
        caption->setStyleSheet(u"color: #9E9E9E; font-size: 11pt;"_s);
        auto *text = new QLabel(value);
        text->setStyleSheet(u"font-size: 14pt;"_s);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(caption);
        lines->addWidget(text);
        m_blocks << S::u(label) + u": "_s + value;
    };
    block(u"Остання дія"_s, row->plannerLastActionLabel());
    block(u"Група"_s, row->companyId);
    block(u"Трак"_s, plannerTextOrDash(row->displayTruck()));
    block(u"Шасі"_s, plannerTextOrDash(row->displayChassis()));
    block(u"Контейнер"_s, plannerTextOrDash(row->rig.container.number));
    block(u"Пломба"_s, plannerTextOrDash(row->rig.seal.number));
    block(u"Координати"_s, plannerTextOrDash(row->coordinates));
    block(u"Адреса"_s, plannerTextOrDash(row->addressGps));
    block(u"Оновлено"_s, row->updatedAt.toLocalTime().toString(u"HH:mm"_s));
    lines->addStretch();
    // Comes last because QScrollArea wants the widget's layout in place before setWidget(), which
    // also hands the column to the scroll area.
    scroll->setWidget(column);
}

QString PlannerBoardDetailPane::title() const
{
    return m_title->text();
}

QString PlannerBoardDetailPane::phoneLine() const
{
    return m_phone ? m_phone->text() : QString();
}
