#pragma once

#include "core/platform/launched_task.h"

#include <QObject>
#include <QString>

#include <optional>

class LanguageGate;
class DataSender;
class Translation;

// The first-run language choice: the highlighted language, and applying it (its pack, the
// language itself, a request for a language the list lacks, the first-run mark). It outlives
// the screen that shows it, since choosing a language rebuilds every screen.
class FirstRunLanguageChoice : public QObject
{
    Q_OBJECT

public:
    FirstRunLanguageChoice(Translation &translation, LanguageGate &gate, DataSender &sender,
                           QObject *parent = nullptr);

    [[nodiscard]] const std::optional<QString> &selectedCode() const { return m_selectedCode; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] bool canConfirm() const { return m_selectedCode && !m_busy; }

    void select(const QString &code);
    // Applies the selected language; requestText, when not blank, asks for a language the list
    // lacks. Nothing without a selection or while a choice is being applied.
    void confirm(const QString &requestText);

Q_SIGNALS:
    void stateChanged();
    // The language is set and the first run is done.
    void chosen();

private:
    LaunchedTask apply(QString code, QString requestText);
    void setBusy(bool busy);

    Translation &m_translation;
    LanguageGate &m_gate;
    DataSender &m_sender;
    std::optional<QString> m_selectedCode;
    bool m_busy = false;
};
