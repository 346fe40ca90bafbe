#pragma once

#include <QDialog>

#include <optional>

class LanguageSwitch;
class QListWidget;

// The language sheet: "device language" and the listed languages, each with whether its pack
// is full or English stands in; the current choice is marked. Choosing a row closes it.
class LanguageSheet final : public QDialog
{
    Q_OBJECT

public:
    LanguageSheet(const LanguageSwitch &languages, QWidget *parent = nullptr);

    // The chosen row's code: empty for the device's language, nullopt while none is chosen.
    [[nodiscard]] const std::optional<QString> &chosenCode() const { return m_chosen; }
    [[nodiscard]] QListWidget *rows() const { return m_rows; }

private:
    QListWidget *m_rows;
    std::optional<QString> m_chosen;
};
