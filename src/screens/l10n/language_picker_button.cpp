/*
 * Opens the language sheet on a click and hands the code accepted there to the LanguageSwitch,
 * keeping no choice of its own.
 */
#include "language_picker_button.h"

#include "core/app/language_switch.h"
#include "core/l10n/s.h"
#include "language_sheet.h"

using namespace Qt::StringLiterals;

LanguagePickerButton::LanguagePickerButton(LanguageSwitch &languages, QWidget *parent)
    : QToolButton(parent)
    , m_languages(languages)
{
    setObjectName(u"languageButton"_s);
    setText(u"🌐 "_s + languages.buttonLabel());
    setToolTip(S::get(u"language"_s));
    setAutoRaise(true);
    setStyleSheet(u"color: white; font-weight: bold; font-size: 12px;"_s);
    connect(this, &QToolButton::clicked, this, &LanguagePickerButton::showPicker);
}

void LanguagePickerButton::showPicker()
{
    // A child of the window and not of the button, so that the sheet stays open if the button is
    // rebuilt meanwhile.
    auto *sheet = new LanguageSheet(m_languages, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    LanguageSwitch *const languages = &m_languages;
    // The language switch outlives this button, which a language change rebuilds.
    connect(sheet, &QDialog::accepted, languages, [sheet, languages] {
        const QString code = sheet->chosenCode().value_or(QString());
        if (code.isEmpty())
            languages->followDeviceLanguage();
        else
            languages->applyLanguage(code);
    });
    // open() returns at once, so the result has to come through the accepted signal.
    sheet->open();
}
