#pragma once

#include <QWidget>

class FirstRunLanguageChoice;
class LocaleService;
class QLineEdit;
class QListWidget;
class QPushButton;

// The first-run language screen: the listed languages to pick one from, a field to ask for one
// the list lacks, and "Continue". On a Russian device it says that Russian is not available.
class FirstRunLanguageScreen final : public QWidget
{
    Q_OBJECT

public:
    FirstRunLanguageScreen(FirstRunLanguageChoice &choice, const LocaleService &locale,
                           QWidget *parent = nullptr);

    [[nodiscard]] QListWidget *languages() const { return m_languages; }
    [[nodiscard]] QLineEdit *requestField() const { return m_request; }
    [[nodiscard]] QPushButton *continueButton() const { return m_continue; }

private:
    void showChoice();

    FirstRunLanguageChoice &m_choice;
    QListWidget *m_languages;
    QLineEdit *m_request;
    QPushButton *m_continue;
};
