#include "qt_translations.h"

#include "l10n_logging.h"
#include "locale_service.h"

#include <QCoreApplication>
#include <QLibraryInfo>

using namespace Qt::StringLiterals;

QtTranslations::QtTranslations(LocaleService &locale, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_locale(locale)
    , m_folder(folder)
    , m_previousLocale(QLocale())
{
    connect(&m_locale, &LocaleService::changed, this, &QtTranslations::follow);
    follow();
}

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
    QLocale::setDefault(m_previousLocale);
}

QString QtTranslations::installedFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void QtTranslations::follow()
{
    // The locale also tells of changes that keep the language (the first-run mark); every
    // change of translator makes every window retranslate.
    const QString language = m_locale.baseCode();
    if (language == m_language)
        return;
    m_language = language;
    // Qt's widgets name months and days (the calendar of a date choice) by the default locale.
    QLocale::setDefault(QLocale(language));
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
    m_installed = m_translator.load(u"qtbase_"_s + language, m_folder)
        && QCoreApplication::installTranslator(&m_translator);
    if (!m_installed) {
        qCInfo(lcL10n).noquote() << u"[LocaleService] no Qt translation of \"%1\" in %2"_s.arg(
            language, m_folder);
    }
}
