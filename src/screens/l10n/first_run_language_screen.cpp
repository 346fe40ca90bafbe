/*
 * Mirrors a FirstRunLanguageChoice in a list of languages and sends the user's actions back to it.
 * Selecting a row calls select(), the button calls confirm() with the text of the request field,
 * and stateChanged makes showChoice() redraw the ticks, the selection and the button. What is
 * selected is decided by the choice and not by the list, so the list's own signals are silenced
 * while it is redrawn.
 */
#include "first_run_language_screen.h"

#include "core/app/first_run_language_choice.h"
#include "core/l10n/locale_service.h"
#include "core/l10n/s.h"
#include "core/l10n/supported_languages.h"
#include "screens/theme/app_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Holds the plain name, next to the code in UserRole: the row's text may carry a tick, so the name
// cannot be read back from it.
constexpr int nativeNameRole = Qt::UserRole + 1;

} // namespace

FirstRunLanguageScreen::FirstRunLanguageScreen(FirstRunLanguageChoice &choice,
                                               const LocaleService &locale, QWidget *parent)
    : QWidget(parent)
    , m_choice(choice)
    , m_languages(new QListWidget(this))
    , m_request(new QLineEdit(this))
    , m_continue(new QPushButton(this))
{
    // A child widget does not fill its background by default; without this the dark window colour
    // set below would not be painted and the parent would show through.
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor::fromRgba(AppTheme::Colors::background));
    setPalette(dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *title
        = new QLabel(locale.isDeviceRussian()
                         ? S::u(u"Этот язык пока недоступен / This language is not available yet"_s)
                         : S::u(u"Choose your language / Оберіть мову"_s),
                     this);
    title->setObjectName(u"title"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    layout->addWidget(title);
    if (locale.isDeviceRussian()) {
        // Shown as it stands: it must be readable before any language is chosen.
        auto *notice = new QLabel(u"Русский язык в приложении недоступен. Выберите другой язык.\n"
                                  "Russian is not available. Please pick a supported language."_s,
                                  this);
        notice->setObjectName(u"russianNotice"_s);
        notice->setAlignment(Qt::AlignCenter);
        notice->setWordWrap(true);
        layout->addWidget(notice);
    }

    for (const SupportedLanguage &language : SupportedLanguages::all()) {
        auto *row = new QListWidgetItem(language.nativeName, m_languages);
        row->setData(Qt::UserRole, language.code);
        row->setData(nativeNameRole, language.nativeName);
    }
    // The highlighted row is the choice, however it was highlighted: a click or the arrow keys.
    connect(m_languages, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> rows = m_languages->selectedItems();
        // A cleared selection is not passed on, so the choice keeps the language it had.
        if (!rows.isEmpty())
            m_choice.select(rows.first()->data(Qt::UserRole).toString());
    });
    // Enter on a row (selected as the keys reach it) confirms it, as the button does.
    connect(m_languages, &QListWidget::itemActivated, m_continue, &QPushButton::click);
    layout->addWidget(m_languages, 1);

    auto *requestLabel = new QLabel(S::u(u"Need another language? / Потрібна інша мова?"_s), this);
    requestLabel->setObjectName(u"muted"_s);
    m_request->setPlaceholderText(u"e.g. فارسی, ქართული…"_s);
    layout->addWidget(requestLabel);
    layout->addWidget(m_request);

    m_continue->setObjectName(u"confirm"_s);
    // The request is read at the moment of the click and may be empty.
    connect(m_continue, &QPushButton::clicked, this,
            [this] { m_choice.confirm(m_request->text()); });
    layout->addWidget(m_continue);

    connect(&m_choice, &FirstRunLanguageChoice::stateChanged, this,
            &FirstRunLanguageScreen::showChoice);
    // Draws what the choice holds already, since stateChanged tells only of later changes.
    showChoice();
}

void FirstRunLanguageScreen::showChoice()
{
    const std::optional<QString> &selected = m_choice.selectedCode();
    // Selecting rows below would emit itemSelectionChanged, and its handler would call select() in
    // the middle of the redraw. The blocker lasts until the method returns; the view still
    // repaints, as it listens to its model and not to these signals.
    const QSignalBlocker quiet(m_languages);
    for (int i = 0; i < m_languages->count(); ++i) {
        QListWidgetItem *row = m_languages->item(i);
        const QString code = row->data(Qt::UserRole).toString();
        // An empty optional equals no code, so no row is ticked before a language is selected.
        const bool chosen = selected == code;
        // Built from the stored name each time, so that ticks do not pile up over several redraws.
        row->setText((chosen ? u"✓ "_s : QString()) + row->data(nativeNameRole).toString());
        row->setSelected(chosen);
    }
    m_continue->setEnabled(m_choice.canConfirm());
    m_continue->setText(m_choice.isBusy() ? u"…"_s : S::u(u"Continue / Продовжити"_s));
}
