/*
 * Fills a combo box with the LocationType values, in the order the enum declares them, and reports
 * the user's choice.
 */
#include "location_type_combo.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

LocationTypeCombo::LocationTypeCombo(LocationType selected, QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(u"locationTypeCombo"_s);
    const QMetaEnum types = QMetaEnum::fromType<LocationType>();
    for (int i = 0; i < types.keyCount(); ++i) {
        const auto type = LocationType(types.value(i));
        addItem(LocationTypes::emoji(type) + u' ' + LocationTypes::label(type),
                QVariant::fromValue(type));
    }
    setCurrentIndex(findData(QVariant::fromValue(selected)));
    // activated fires when the user chooses, not when code sets the index, as above.
    connect(this, &QComboBox::activated, this, [this] { Q_EMIT typeChosen(type()); });
}

LocationType LocationTypeCombo::type() const
{
    const QVariant chosen = currentData();
    // With no current item the data is invalid and the type falls back to terminal.
    return chosen.isValid() ? chosen.value<LocationType>() : LocationType::terminal;
}
