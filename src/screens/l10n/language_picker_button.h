#pragma once

#include <QToolButton>

class LanguageSwitch;

// The language button: a globe and the language in use ("📱" before it while the device's
// language is followed); a click opens the language sheet.
class LanguagePickerButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit LanguagePickerButton(LanguageSwitch &languages, QWidget *parent = nullptr);

    // Opens the sheet and applies what is chosen in it.
    void showPicker();

private:
    LanguageSwitch &m_languages;
};
