#pragma once

#include "core/maintenance/mechanic_report_form.h"
#include "core/platform/image_picker.h"

#include <QWidget>

#include <memory>

class Notices;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ScreenNavigator;

// The driver's report to the mechanic as a page of its own: which unit, how bad, what is wrong
// and photos of it. A stored report closes the page; a refused one keeps the form as it is.
class MechanicReportScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        MechanicReportForm::Services form;
        Notices &notices;
        ScreenNavigator &navigator;
        // The desktop's open-file dialog when null.
        ImagePicker *picker = nullptr;
    };

    static constexpr int photoQuality = 85;

    MechanicReportScreen(const AuthSession &session, const QString &truckLine,
                         const QString &chassisLine, Services services, QWidget *parent = nullptr);
    ~MechanicReportScreen() override;

    [[nodiscard]] MechanicReportForm &form() const { return *m_form; }
    [[nodiscard]] QPlainTextEdit *descriptionField() const { return m_description; }
    [[nodiscard]] QPushButton *submitButton() const { return m_submit; }
    [[nodiscard]] QPushButton *cameraButton() const { return m_camera; }
    [[nodiscard]] QPushButton *galleryButton() const { return m_gallery; }

Q_SIGNALS:
    // The report was stored; the page is closing.
    void submitted();

private:
    void addChoiceRows();
    void redraw();
    LaunchedTask pickPhoto(ImageSource source);

    Services m_services;
    std::unique_ptr<ImagePicker> m_ownPicker;
    ImagePicker &m_picker;
    MechanicReportForm *m_form;
    QVBoxLayout *m_unitRows;
    QVBoxLayout *m_severityRows;
    QPlainTextEdit *m_description;
    QPushButton *m_camera;
    QPushButton *m_gallery;
    QScrollArea *m_photoScroll;
    QWidget *m_photoStrip;
    QHBoxLayout *m_photos;
    QPushButton *m_submit;
};
