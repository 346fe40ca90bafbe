#pragma once

#include "core/models/places/location_type.h"

#include <QComboBox>

// The kinds of place in their order, each as its emoji and its stored Ukrainian label.
class LocationTypeCombo final : public QComboBox
{
    Q_OBJECT

public:
    explicit LocationTypeCombo(LocationType selected, QWidget *parent = nullptr);

    // The kind chosen; the terminal when none is.
    [[nodiscard]] LocationType type() const;

Q_SIGNALS:
    void typeChosen(LocationType type);
};
