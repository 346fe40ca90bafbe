#pragma once

#include "core/fleet_chat/fleet_chat_controller.h"
#include "core/platform/image_picker.h"
#include "core/platform/launched_task.h"

#include <QWidget>

#include <memory>

class AppBar;
class ChatComposerField;
class ChatPhotoThumbnail;
class Notices;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class ScreenNavigator;

// The company's fleet chat as a messenger: the thread as bubbles (own on the right), the photos
// waiting to go, and the composer, which posts messages with photos or, in planning mode,
// planning tasks, and is read-only for whoever may not post. A page of the driver screen (with
// its back button) or a tab of the office's panel (without a navigator).
class FleetChatScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        FleetChatController::Services chat;
        Notices &notices;
        // The desktop's open-file dialog when null.
        ImagePicker *picker = nullptr;
    };

    static constexpr int photoQuality = 85;

    FleetChatScreen(AuthSession session, bool planningMode, const Services &services,
                    ScreenNavigator *navigator, QWidget *parent = nullptr);
    ~FleetChatScreen() override;

    [[nodiscard]] FleetChatController &controller() const { return *m_controller; }
    [[nodiscard]] AppBar *bar() const { return m_bar; }
    // The bubbles shown, oldest first.
    [[nodiscard]] QList<QWidget *> bubbles() const;
    // Takes a photo from the source into the pending photos.
    LaunchedTask pickPhoto(ImageSource source);

private:
    void build(ScreenNavigator *navigator);
    void showState();
    void showMessages();
    void showPending();
    void scrollToEnd();
    LaunchedTask choosePhoto();
    void tell(FleetChatController::Notice notice);

    std::unique_ptr<ImagePicker> m_ownPicker;
    ImagePicker &m_picker;
    Notices &m_notices;
    FleetChatController *m_controller;
    AppBar *m_bar;
    QLabel *m_info;
    QLabel *m_status;
    QScrollArea *m_scroll;
    QVBoxLayout *m_thread;
    QWidget *m_pendingStrip;
    QHBoxLayout *m_pendingRow;
    QLabel *m_readOnly;
    QToolButton *m_photoButton;
    ChatComposerField *m_field;
    QPushButton *m_sendButton;
};
