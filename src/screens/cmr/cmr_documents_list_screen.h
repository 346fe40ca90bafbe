#pragma once

#include "core/auth/auth_session.h"
#include "core/cmr/cmr_capture_request.h"
#include "core/cmr/cmr_documents_list.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QToolButton;
class ScreenNavigator;

// The office's list of the company's CMR notes in the backend, newest first, with a search; a
// note opens in the capture screen, and a new note starts there. The list is read again
// whenever the capture screen closes.
class CmrDocumentsListScreen final : public QWidget
{
    Q_OBJECT

public:
    using CaptureBuilder = std::function<std::unique_ptr<QWidget>(const CmrCaptureRequest &)>;

    struct Services
    {
        CmrDocumentsList::Services list;
        ScreenNavigator &navigator;
        // The capture screen of a request.
        CaptureBuilder capture;
    };

    CmrDocumentsListScreen(const AuthSession &session, Services services,
                           QWidget *parent = nullptr);

    [[nodiscard]] CmrDocumentsList &list() const { return *m_list; }
    [[nodiscard]] QListWidget *records() const { return m_records; }
    [[nodiscard]] QLabel *emptyText() const { return m_empty; }
    [[nodiscard]] QLineEdit *searchField() const { return m_search; }
    [[nodiscard]] QToolButton *refreshButton() const { return m_refresh; }
    [[nodiscard]] QToolButton *newButton() const { return m_new; }

    // A record's line under its container.
    [[nodiscard]] static QString subtitle(const CmrCloudRecord &record);

private:
    void showRecords();
    void openCapture(const CmrCaptureRequest &request);

    Services m_services;
    CmrDocumentsList *m_list;
    QStackedWidget *m_body;
    QListWidget *m_records;
    QLabel *m_empty;
    QLineEdit *m_search;
    QToolButton *m_refresh;
    QToolButton *m_new;
    QList<CmrCloudRecord> m_shown;
};
