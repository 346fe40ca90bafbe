/*
 * Builds a screen's back-and-title row. The button and label belong to the screen, but the layout
 * comes back without a parent, so the caller must add it to one of its own.
 */
#include "screen_header.h"

#include "screens/chrome/screen_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

QHBoxLayout *screenHeader(const QString &title, ScreenNavigator &navigator, QWidget *screen)
{
    auto *back = new QPushButton(u"←"_s, screen);
    back->setObjectName(u"back"_s);
    back->setFlat(true);
    QObject::connect(back, &QPushButton::clicked, &navigator, &ScreenNavigator::pop);
    auto *heading = new QLabel(title, screen);
    heading->setObjectName(u"title"_s);
    auto *row = new QHBoxLayout;
    row->addWidget(back);
    row->addWidget(heading, 1);
    return row;
}
