#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTranslator>

class LocaleService;

// Qt's own texts (the standard buttons of dialogs and message boxes, the file dialog, the names
// of months and days) in the interface language: while it lives, the application holds Qt's
// translation of the locale's language and that language as the default locale, and switches
// them whenever the language changes. Where Qt has no translation of a
// language, its English texts show.
class QtTranslations final : public QObject
{
    Q_OBJECT

public:
    explicit QtTranslations(LocaleService &locale, const QString &folder = installedFolder(),
                            QObject *parent = nullptr);
    ~QtTranslations() override;
    Q_DISABLE_COPY_MOVE(QtTranslations)

    // Where Qt's translations were installed with it.
    [[nodiscard]] static QString installedFolder();

    // Whether a translation of the current language is installed.
    [[nodiscard]] bool isInstalled() const { return m_installed; }

private:
    void follow();

    LocaleService &m_locale;
    QString m_folder;
    QLocale m_previousLocale;
    QString m_language;
    QTranslator m_translator;
    bool m_installed = false;
};
