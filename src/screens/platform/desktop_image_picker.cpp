/*
 * Lets the user choose one existing image file and returns its path through a coroutine. pickImage
 * opens the dialog, suspends until it finishes, then reads the choice. A missing window gives an
 * error text; a cancelled dialog gives no path and no error text.
 */
#include "desktop_image_picker.h"

#include "core/l10n/s.h"
#include "screens/places/awaited_dialog.h"

#include <QFileDialog>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

DesktopImagePicker::DesktopImagePicker(QWidget *window)
    : m_window(window)
{
}

Guarded<PickedImage> DesktopImagePicker::pickImage(ImageSource source, int quality)
{
    Q_UNUSED(quality)
    if (!m_window)
        co_return PickedImage{.path = std::nullopt,
                              .error = S::u(u"Немає вікна, щоб вибрати файл"_s)};
    // Owned by the window: gone with it, and then the dialog counts as cancelled.
    const QPointer<QFileDialog> dialog
        = new QFileDialog(m_window,
                          source == ImageSource::camera ? S::u(u"Зробити нове фото (Камера)"_s)
                                                        : S::u(u"Вибрати з галереї"_s),
                          QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                          S::u(u"Фото"_s) + u" (*.jpg *.jpeg *.png *.bmp *.webp *.heic)"_s);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog speaks the program's language; the system's speaks the system's.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // open() does not block, so the wait is left to the co_await below.
    dialog->open();
    auto finishing = dialogFinished(dialog);
    const std::optional<int> result = co_await finishing;
    // The window may have taken the dialog with it during the wait, so the pointer is tested
    // before any use.
    if (!dialog)
        co_return PickedImage{};
    const QStringList chosen
        = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    // The selection is copied out before the dialog is released.
    dialog->deleteLater();
    co_return PickedImage{.path = chosen.isEmpty() ? std::nullopt : std::optional(chosen.first())};
}
