/*
 * Builds the title row of a cargo section and leaves the returned button unconnected, so the
 * caller decides what a click adds.
 */
#include "cargo_section_header.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

QToolButton *addCargoSectionHeader(QBoxLayout *layout, QWidget *section, const QString &title,
                                   const QString &addButtonName)
{
    auto *header = new QHBoxLayout;
    auto *label = new QLabel(title, section);
    label->setStyleSheet(u"font-weight: bold;"_s);
    auto *add = new QToolButton(section);
    add->setObjectName(addButtonName);
    add->setText(u"⊕"_s);
    add->setAutoRaise(true);
    // The stretch of 1 gives the label the spare width, which keeps the button at the right edge.
    header->addWidget(label, 1);
    header->addWidget(add);
    layout->addLayout(header);
    return add;
}
