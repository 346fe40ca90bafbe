/*
 * Shows the tips for one place on a stack of four pages: loading, error, empty and list. The
 * controller holds the data; its changed signal leads to redraw, which picks the page and rebuilds
 * the cards. Reload and upvote clicks go straight to the controller. The add button runs
 * askInstruction, a coroutine that waits for TerminalInstructionDialog and passes its phase and
 * text to the controller, whose added signal then brings up a notice. The dialog itself saves
 * nothing.
 */
#include "terminal_instructions_screen.h"

#include "core/l10n/s.h"
#include "core/l10n/supported_languages.h"
#include "screens/chrome/snack_bar.h"
#include "screens/theme/app_theme.h"
#include "screens/widgets/prompt_dialog.h"
#include "titled_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr auto instructionNoticeDuration = std::chrono::seconds(3);
constexpr int instructionTextLines = 5;

// The loading, error and empty pages share this look; the object name tells them apart, and the
// caller sets the text.
QLabel *instructionsPageText(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(24);
    return label;
}

QString nativeNameOf(const QString &code)
{
    return SupportedLanguages::resolve(code).nativeName;
}

} // namespace

// m_listPage starts without a parent and gets one when the scroll area takes it below. It must be
// declared before m_cards, which is built on it.
TerminalInstructionsScreen::TerminalInstructionsScreen(TerminalInstructionsPlace place,
                                                       Services services, QWidget *parent)
    : QWidget(parent)
    , m_controller(new TerminalInstructionsController(std::move(place), services.controller, this))
    , m_title(new QLabel(this))
    , m_body(new QStackedWidget(this))
    , m_loading(instructionsPageText(u"instructionsLoading"_s, this))
    , m_error(instructionsPageText(u"instructionsError"_s, this))
    , m_empty(instructionsPageText(u"instructionsEmpty"_s, this))
    , m_listPage(new QWidget)
    , m_cards(new QVBoxLayout(m_listPage))
    , m_add(new QPushButton(u"＋ "_s + S::u(u"Додати опис"_s), this))
    , m_snackBar(new SnackBar(services.clock, this))
{
    setObjectName(u"terminalInstructionsScreen"_s);
    m_title->setObjectName(u"instructionsTitle"_s);
    m_title->setStyleSheet(u"font-weight: bold; padding: 8px;"_s);
    auto *reload = new QToolButton(this);
    reload->setObjectName(u"instructionsReload"_s);
    reload->setText(u"⟳"_s);
    reload->setToolTip(S::u(u"Оновити"_s));
    connect(reload, &QToolButton::clicked, m_controller, &TerminalInstructionsController::load);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_title, 1);
    bar->addWidget(reload, 0, Qt::AlignTop);

    m_loading->setText(S::u(u"Завантаження…"_s));
    m_error->setText(S::u(u"Не вдалося завантажити інструкції."_s));
    m_error->setStyleSheet(u"color: %1;"_s.arg(AppTheme::cssColor(AppTheme::Colors::error)));
    m_empty->setText(u"Поки немає порад від водіїв.\nНатисніть «Додати» — допоможіть колегам на "
                     u"цій точці.\n\n"_s
                     + S::u(u"📍 «Точка GPS» — паркінг/офіс/док для AUTO всередині терміналу."_s));
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_listPage);
    scroll->setWidgetResizable(true);
    // The order of these calls fixes the page numbers: the scroll area becomes index 3, which
    // shownBody and redraw rely on. A page added before it would shift that number.
    m_body->addWidget(m_loading);
    m_body->addWidget(m_error);
    m_body->addWidget(m_empty);
    m_body->addWidget(scroll);

    m_add->setObjectName(u"instructionsAdd"_s);
    m_add->setStyleSheet(u"padding: 10px 18px; border-radius: 18px; background: #26A69A; "
                         "color: white; font-weight: bold;"_s);
    connect(m_add, &QPushButton::clicked, this, [this] { launch(askInstruction()); });
    auto *fabRow = new QHBoxLayout;
    fabRow->addStretch();
    fabRow->addWidget(m_add);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_body, 1);
    layout->addLayout(fabRow);

    // Both signals are connected and the first page is drawn before load is called, so nothing it
    // reports is missed.
    connect(m_controller, &TerminalInstructionsController::changed, this,
            &TerminalInstructionsScreen::redraw);
    connect(m_controller, &TerminalInstructionsController::added, this,
            &TerminalInstructionsScreen::showAdded);
    redraw();
    m_controller->load();
}

QWidget *TerminalInstructionsScreen::shownBody() const
{
    // The stack holds the scroll area, not the list inside it, so for page 3 the list page is
    // returned in its place; the other pages are returned as they are.
    return m_body->currentWidget() == m_body->widget(3) ? m_listPage : m_body->currentWidget();
}

void TerminalInstructionsScreen::redraw()
{
    // The title is set before the early returns below, so the place is named on the loading, error
    // and empty pages too.
    const LocationType type = m_controller->locationType();
    m_title->setText(S::u(u"📋 Інструкції"_s) + u'\n' + LocationTypes::emoji(type) + u' '
                     + m_controller->place().locationName + u'\n' + LocationTypes::label(type));
    // The first match wins: loading, then error, then empty, then the list. A reload after a
    // failure therefore shows the loading page even if the error text is still set. The early
    // returns leave the old cards in the hidden list; they are replaced the next time there are
    // tips to show.
    if (m_controller->loading()) {
        m_body->setCurrentWidget(m_loading);
        return;
    }
    if (!m_controller->errorText().isEmpty()) {
        m_body->setCurrentWidget(m_error);
        return;
    }
    const QList<TerminalInstruction> &tips = m_controller->instructions();
    if (tips.isEmpty()) {
        m_body->setCurrentWidget(m_empty);
        return;
    }
    // This clears the heading, the cards and the closing stretch alike. The stretch has no widget,
    // so item->widget() is null there and deleting it does nothing.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *reading = new QLabel(u"Читаєте: "_s + nativeNameOf(m_controller->readerLanguage())
                                   + u" (кеш; інакше оригінал)"_s,
                               m_listPage);
    reading->setObjectName(u"instructionsReading"_s);
    m_cards->addWidget(reading);
    for (const TerminalInstruction &tip : tips)
        m_cards->addWidget(cardOf(tip));
    // The stretch keeps a few cards at the top instead of spreading them over the height. It has
    // to be added again each time because the loop above removed it.
    m_cards->addStretch();
    m_body->setCurrentIndex(3);
}

QWidget *TerminalInstructionsScreen::cardOf(const TerminalInstruction &instruction)
{
    auto *card = new QFrame(m_listPage);
    card->setObjectName(u"instructionCard"_s);
    card->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(card);
    auto *body = new QLabel(instruction.body(), card);
    body->setObjectName(u"instructionBody"_s);
    body->setWordWrap(true);
    layout->addWidget(body);
    // An empty line means there is no original to show, so the card gets no label for it.
    if (const QString original = TerminalInstructionsController::originalLine(instruction);
        !original.isEmpty()) {
        auto *line = new QLabel(original, card);
        line->setObjectName(u"instructionOriginal"_s);
        line->setWordWrap(true);
        line->setStyleSheet(u"font-style: italic; color: #BDBDBD;"_s);
        layout->addWidget(line);
    }
    auto *row = new QHBoxLayout;
    auto *upvote = new QPushButton(u"👍 "_s + QString::number(instruction.upvotes), card);
    upvote->setObjectName(u"instructionUpvote"_s);
    // The id is copied because the click comes long after this call, when the instruction referred
    // to may be gone.
    const QString id = instruction.id;
    connect(upvote, &QPushButton::clicked, m_controller, [this, id] { m_controller->upvote(id); });
    row->addWidget(upvote);
    row->addStretch();
    auto *date = new QLabel(TerminalInstructionsController::dateText(instruction.createdAt), card);
    date->setObjectName(u"instructionDate"_s);
    row->addWidget(date);
    layout->addLayout(row);
    return card;
}

LaunchedTask TerminalInstructionsScreen::askInstruction()
{
    auto *dialog = new TerminalInstructionDialog(m_controller->readerLanguage(), this);
    // The dialog is a child of this screen and may be destroyed while the coroutine waits. The
    // guarded pointer then turns null, and testing it before m_controller is touched also covers
    // the screen's own end.
    const QPointer<TerminalInstructionDialog> shown = dialog;
    auto running = PromptDialog::run(dialog);
    const int result = co_await running;
    if (result == QDialog::Accepted && shown)
        m_controller->add(shown->phase(), shown->text());
}

void TerminalInstructionsScreen::showAdded(TerminalInstructionsController::AddOutcome outcome)
{
    // Every outcome other than added is shown as a failure.
    const bool added = outcome == TerminalInstructionsController::AddOutcome::added;
    m_snackBar->showNotice(
        added ? S::u(u"✅ Інструкцію додано"_s) : S::u(u"❌ Не вдалося зберегти"_s),
        instructionNoticeDuration, added ? NoticeTone::success : NoticeTone::failure);
}

TerminalInstructionDialog::TerminalInstructionDialog(const QString &readerLanguage, QWidget *parent)
    : QDialog(parent)
    , m_phase(new QComboBox(this))
    , m_text(new QPlainTextEdit(this))
{
    QVBoxLayout *layout = TitledDialog::layOut(this, u"instructionDialog"_s,
                                               S::u(u"✍️ Ваша інструкція"_s));
    auto *language = new QLabel(u"Пишіть рідною мовою ("_s + nativeNameOf(readerLanguage)
                                    + u"). Інші прочитають переклад."_s,
                                this);
    language->setWordWrap(true);
    layout->addWidget(language);
    layout->addWidget(new QLabel(S::u(u"Етап терміналу"_s), this));
    m_phase->setObjectName(u"instructionPhase"_s);
    // The number of each phase is stored as the item's data, and phase() reads it back from there.
    // The order and wording of the menu can change without changing what is chosen.
    for (const TerminalPhase phase :
         {TerminalPhase::general, TerminalPhase::gate, TerminalPhase::parking,
          TerminalPhase::office, TerminalPhase::inspection, TerminalPhase::dock})
        m_phase->addItem(TerminalPhases::label(phase), int(phase));
    layout->addWidget(m_phase);
    m_text->setObjectName(u"instructionText"_s);
    m_text->setPlaceholderText(S::u(u"Паркінг, офіс, інспекція, номер дока…"_s));
    // Room for five lines plus 12 pixels: with a line spacing of 18 the field is 18 × 5 + 12 = 102
    // pixels high. Longer text scrolls.
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * instructionTextLines + 12);
    layout->addWidget(m_text);
    auto *row = new QHBoxLayout;
    row->addStretch();
    layout->addLayout(row);
    PromptDialog::addButton(this, row, S::u(u"Скасувати"_s), u"cancel"_s, QDialog::Rejected);
    auto *publish = new QPushButton(S::u(u"Опублікувати"_s), this);
    publish->setObjectName(u"publish"_s);
    // The button is not tied directly to accept: a field holding only spaces trims to nothing, and
    // the dialog stays open.
    connect(publish, &QPushButton::clicked, this, [this] {
        if (!text().isEmpty())
            accept();
    });
    row->addWidget(publish);
    m_text->setFocus();
}

TerminalPhase TerminalInstructionDialog::phase() const
{
    const QVariant chosen = m_phase->currentData();
    // With no item selected the data is invalid, and the general phase is used.
    return chosen.isValid() ? TerminalPhase(chosen.toInt()) : TerminalPhase::general;
}

QString TerminalInstructionDialog::text() const
{
    // The publish check and askInstruction both read the text here, so what was tested is what is
    // sent.
    return m_text->toPlainText().trimmed();
}
