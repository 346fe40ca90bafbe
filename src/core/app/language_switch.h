#pragma once

#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>
#include <QString>

class DataSender;
class Translation;

// The language button's choices: any of the listed languages, or following the device's
// language. A language without a pack is set all the same (it reads English meanwhile) and a
// pack for it is requested from the backend. It outlives the button, since a language change
// rebuilds every screen.
class LanguageSwitch : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView requestNote = u"R73 on-demand language pack";

    // One row of the language sheet.
    struct Choice
    {
        QString code;
        QString title;
        QString subtitle;
        bool current = false;
    };

    LanguageSwitch(Translation &translation, DataSender &sender, QObject *parent = nullptr);

    // The "device language" row, then one row per listed language.
    [[nodiscard]] QList<Choice> choices() const;
    // The button's text: the language in use, behind "📱" while the device's is followed.
    [[nodiscard]] QString buttonLabel() const;
    [[nodiscard]] bool isBusy() const { return m_busy; }

    void applyLanguage(const QString &code);
    void followDeviceLanguage();

Q_SIGNALS:
    // The pack is being made ready (the progress dialog shows meanwhile).
    void busyChanged(bool busy);
    // A pack was requested for a language that has none.
    void packRequested();

private:
    LaunchedTask apply(QString code);
    void setBusy(bool busy);

    Translation &m_translation;
    DataSender &m_sender;
    bool m_busy = false;
};
