#pragma once

#include "core/platform/guarded.h"
#include "core/platform/image_picker.h"
#include "core/platform/launched_task.h"

#include <QWidget>

#include <functional>

class QStackedLayout;
class QToolButton;

// The family of buttons that put a photo into a form: a tap opens the choice of camera or
// gallery, the picker is asked for one photo, a spinner stands in for the button while the
// photo is picked and worked on, and the outcome goes to the owner through the member's
// signals. One pick at a time; a button that goes while busy delivers nothing.
class PhotoPickerButton : public QWidget
{
    Q_OBJECT
public:
    [[nodiscard]] bool isBusy() const { return m_busy; }
    // What a tap on the idle button does: the choice of source, then the pick.
    void openSourceChoice();
    // What an entry of the choice does; nothing while busy.
    void pickFrom(ImageSource source);

Q_SIGNALS:
    // A cancelled pick ("Фото не обрано"), or the member's error prefix and the error.
    void failed(const QString &message);

protected:
    struct Look
    {
        QString icon;
        QString tooltip;
        QString cameraEntry;
        QString galleryEntry;
        int quality = 92;
        // Shown as written before an error's text.
        QString errorPrefix;
    };

    // What the member made of a photo: an error, or the delivery of its result, run only while
    // the button is still there.
    struct Work
    {
        QString error{};
        std::function<void()> deliver{};
    };

    PhotoPickerButton(Look look, ImagePicker &picker, QWidget *parent);

    // The member's work on the picked photo; a button that goes stops it where it waits.
    virtual Guarded<Work> workOn(QString path) = 0;

    void setIdleLook(const QString &icon, const QString &tooltip);

private:
    LaunchedTask chooseSource();
    LaunchedTask pick(ImageSource source);
    void setBusy(bool busy);

    Look m_look;
    ImagePicker *m_picker;
    QToolButton *m_button;
    QStackedLayout *m_stack;
    bool m_busy = false;
};
