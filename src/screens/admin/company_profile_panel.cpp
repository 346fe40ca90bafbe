/*
 * Shows a progress bar while the company's details load, then a form to edit and save them. The
 * controller does the reading and saving; its changed signal leads to showState(), which picks the
 * page and the state of the button, and its saved signal leads to tell(), which posts the outcome.
 * The text fields live in one list, and their position there ties them to the details they hold.
 */
#include "company_profile_panel.h"

#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "screens/theme/app_theme.h"
#include "screens/widgets/load_failure_notice.h"
#include "settings_note.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These are positions in m_fields and must follow the order of the field() calls in the
// constructor. For example, vat is 3 because its field is the fourth one added; a field inserted
// before it without a new entry here would make typed() read the wrong text.
enum FieldIndex { legalName, logisticsName, address, vat, regNo, bank, country, phone };

} // namespace

CompanyProfilePanel::CompanyProfilePanel(const QString &companyId, Services services,
                                         QWidget *parent)
    : QWidget(parent)
    , m_notices(services.notices)
    , m_controller(new CompanyProfileController(companyId, services.profile, this))
    , m_pages(new QStackedLayout(this))
    , m_form(new QWidget(this))
{
    setObjectName(u"companyProfile"_s);
    auto *loading = new QProgressBar(this);
    loading->setRange(0, 0);
    // The order of these two calls matters: showState() takes index 0 for loading and index 1 for
    // the form.
    m_pages->addWidget(loading);
    m_pages->addWidget(m_form);

    auto *layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QLabel(
        S::u(u"Перевізник (transport) — юридична назва для CMR і Cargo Card.\nЛогістика у денному "
             "звіті — окреме поле нижче (порожньо = не пишемо BRENMOOR).\nВідправник/одержувач на "
             "CMR — з planning, не сюди."_s),
        m_form);
    frame->setWordWrap(true);
    frame->setObjectName(u"carrierNote"_s);
    frame->setStyleSheet(u"border: 1px solid %1; background: %2; color: %3; padding: 8px;"_s.arg(
        AppTheme::cssColor(AppTheme::Boxes::infoFrame),
        AppTheme::cssColor(AppTheme::Boxes::info.ground),
        AppTheme::cssColor(AppTheme::Boxes::info.text)));
    layout->addWidget(frame);
    m_readFailure = new LoadFailureNotice(m_form);
    connect(m_readFailure, &LoadFailureNotice::retryRequested, m_controller,
            &CompanyProfileController::reload);
    layout->addWidget(m_readFailure);
    layout->addWidget(field(S::u(u"Юридична назва *"_s)));
    layout->addWidget(field(S::u(u"Логістика у звітах (необовʼязково)"_s)));
    // The note is added without field(), so it takes no position in m_fields.
    layout->addWidget(settingsNote(
        S::u(u"Коротка назва в колонці Logistics owner daily. Порожньо — колонка порожня (не "
             "company_id)."_s),
        m_form));
    layout->addWidget(field(S::u(u"Адреса"_s)));
    layout->addWidget(field(u"VAT / BTW"_s));
    layout->addWidget(field(S::u(u"KBO / реєстр. №"_s)));
    layout->addWidget(field(S::u(u"Банк / IBAN"_s)));
    layout->addWidget(field(S::u(u"Країна (BE, NL…)"_s)));
    // The hint addresses the input method; nothing here checks the characters typed.
    layout->addWidget(field(S::u(u"Телефон компанії"_s), Qt::ImhDialableCharactersOnly));
    m_save = new QPushButton(m_form);
    m_save->setObjectName(u"confirm"_s);
    m_save->setMinimumHeight(48);
    connect(m_save, &QPushButton::clicked, this, &CompanyProfilePanel::save);
    layout->addWidget(m_save);

    connect(m_controller, &CompanyProfileController::changed, this,
            &CompanyProfilePanel::showState);
    connect(m_controller, &CompanyProfileController::saved, this, &CompanyProfilePanel::tell);
    // Comes last because showState() uses m_readFailure and m_save. The stack starts on page 0, so
    // details that are already loaded would be filled in by this first call.
    showState();
}

QWidget *CompanyProfilePanel::field(const QString &label, Qt::InputMethodHints hints)
{
    auto *box = new QWidget(m_form);
    auto *edit = new QLineEdit(box);
    // The label beside the field is not linked to it, so assistive tools get the name from here.
    edit->setAccessibleName(label);
    edit->setInputMethodHints(hints);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(label, box));
    layout->addWidget(edit);
    m_fields.append(edit);
    return box;
}

// The values are passed by position, so their order must match that of CarrierDetails. The text
// goes out as typed, without trimming.
CarrierDetails CompanyProfilePanel::typed() const
{
    return {m_fields[legalName]->text(), m_fields[logisticsName]->text(), m_fields[address]->text(),
            m_fields[vat]->text(),       m_fields[regNo]->text(),         m_fields[bank]->text(),
            m_fields[country]->text(),   m_fields[phone]->text()};
}

void CompanyProfilePanel::showLoaded()
{
    const CarrierDetails &loaded = m_controller->loaded();
    // Same order as m_fields, with one value for each of the eight fields; a ninth field without a
    // value here would read past the end of the list.
    const QStringList values{
        loaded.legalName, loaded.logisticsReportName, loaded.address, loaded.vatId,
        loaded.regNo,     loaded.bankDetails,         loaded.country, loaded.phone};
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(values[i]);
}

void CompanyProfilePanel::showState()
{
    // Read before the page changes, because the fields are filled just on the step from loading to
    // a successful read. A change that arrives with the form already showing, such as the start or
    // end of a save, finds index 1 here and leaves the typed text alone.
    const bool wasLoading = m_pages->currentIndex() == 0;
    m_pages->setCurrentIndex(m_controller->isLoading() ? 0 : 1);
    if (wasLoading && !m_controller->isLoading() && !m_controller->readFailed())
        showLoaded();
    m_readFailure->setVisible(m_controller->readFailed());
    const bool saving = m_controller->isSaving();
    m_save->setEnabled(!saving);
    m_save->setText(saving ? u"ЗБЕРЕЖЕННЯ…"_s : S::u(u"💾 Зберегти реквізити перевізника"_s));
}

void CompanyProfilePanel::save()
{
    // A false result means the save was not accepted, and the user is asked for the legal name.
    // Otherwise the outcome arrives later in tell().
    if (!m_controller->save(typed()))
        m_notices.post(S::u(u"Введіть юридичну назву перевізника"_s));
}

void CompanyProfilePanel::tell(CompanySettingsStore::SaveOutcome outcome)
{
    using Outcome = CompanySettingsStore::SaveOutcome;
    // There is no default case, so a compiler with switch warnings on can point out an outcome
    // added later.
    switch (outcome) {
    case Outcome::saved:
        m_notices.post(
            S::u(u"✅ Реквізити перевізника збережено — CMR підставлятиме автоматично"_s));
        return;
    case Outcome::notSaved:
        m_notices.post(S::u(
            u"⚠️ Не вдалося зберегти (перевірте лист companies у Sheet)"_s));
        return;
    case Outcome::notRead:
        m_notices.post(CompanySettingsStore::notReadNotice());
        return;
    }
}
