#pragma once

#include <QWidget>

class DeskCount;
class LoadFailureNotice;
class QLabel;

// A screen of a part of the program whose own screen is still to come: it says what it is and
// shows how many records the part will show, read anew from the backend. Its own screen
// replaces it.
class ModulePreview final : public QWidget
{
    Q_OBJECT

public:
    // records: the count of the part's records, read again now; none for a part without records.
    ModulePreview(const QString &title, const QString &description, DeskCount *records,
                  QWidget *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString description() const;
    // "Записів: " and the count once read; empty before and for a part without records. A read
    // that fails leaves the count read before.
    [[nodiscard]] QString countLine() const;
    // Shown while the latest read of the records failed.
    [[nodiscard]] LoadFailureNotice *loadFailure() const { return m_loadFailure; }

private:
    void showRecords();

    DeskCount *m_records;
    QLabel *m_title;
    QLabel *m_description;
    QLabel *m_count;
    LoadFailureNotice *m_loadFailure;
};
