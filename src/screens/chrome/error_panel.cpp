/*
 * Stacks a sign, a title and the shortened error text in the middle of a panel that paints its own
 * background from its palette.
 */
#include "error_panel.h"

#include "screens/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ErrorPanel::ErrorPanel(const QString &error, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"errorPanel"_s);
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor::fromRgba(AppTheme::Colors::background));
    setPalette(dark);

    auto *sign = new QLabel(u"⚠"_s, this);
    sign->setStyleSheet(u"color: #FFB300; font-size: 48px;"_s);
    // The title stays untranslated: the translation itself may be what failed.
    auto *title = new QLabel(u"Помилка екрана"_s, this);
    title->setObjectName(u"errorTitle"_s);
    title->setStyleSheet(u"color: white; font-weight: bold; font-size: 18px;"_s);
    auto *text = new QLabel(shownText(error), this);
    text->setObjectName(u"errorText"_s);
    text->setStyleSheet(u"color: #F2F2F2; font-size: 12px;"_s);
    text->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    // This stretch and the one after the labels share the spare height equally, which centres the
    // three vertically.
    layout->addStretch();
    for (QLabel *label : {sign, title, text}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addStretch();
}

// Counts lines by their newlines, not as wrapped on screen. Eight lines come back unchanged; of
// ten, the first eight are kept and "…" is added to the end of the eighth.
QString ErrorPanel::shownText(const QString &error)
{
    QStringList lines = error.split(u'\n');
    if (lines.size() <= maxLines)
        return error;
    lines.resize(maxLines);
    lines.last() += u'…';
    return lines.join(u'\n');
}
