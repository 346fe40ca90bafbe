#pragma once

#include "core/platform/process_control.h"

#include <QList>

// Process control that starts nothing and ends nothing: it records what the program would
// have started and the exit it asked for.
class RecordingProcessControl final : public ProcessControl
{
public:
    using Started = Start;

    [[nodiscard]] QString executablePath() const override;
    bool startDetached(const Start &start, QString *error) override;
    void exit(int code) override;

    [[nodiscard]] const QList<Started> &started() const { return m_started; }
    [[nodiscard]] const QList<int> &exitCodes() const { return m_exitCodes; }
    // Makes every later start fail with this reason (empty: starts succeed).
    void failStartsWith(const QString &error) { m_startError = error; }

private:
    QList<Started> m_started;
    QList<int> m_exitCodes;
    QString m_startError;
};
