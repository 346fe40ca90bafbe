#pragma once

#include "core/cmr/cmr_field_id.h"
#include "core/cmr/cmr_field_state_tracker.h"
#include "core/models/cmr/cmr_document.h"

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QScrollArea>

#include <optional>

class QMimeData;

// One box of the on-screen blank: its number, caption, status dot and text, coloured by where
// the text came from. Every box but 16 (the carrier, from the firm's own data) takes taps and
// dropped texts.
class CmrBlankBox final : public QFrame
{
    Q_OBJECT

public:
    // How a box is drawn.
    struct Look
    {
        QColor ground;
        QColor frame;
        qreal frameWidth = 0.75;
        // Invalid: no dot.
        QColor dot;
        QColor text;

        friend bool operator==(const Look &, const Look &) = default;
    };

    CmrBlankBox(CmrFieldId field, QStringList caption, QWidget *parent = nullptr);

    void setContent(const QString &text, CmrFieldSource source, bool active);

    [[nodiscard]] CmrFieldId field() const { return m_field; }
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QStringList caption() const { return m_caption; }
    [[nodiscard]] Look look() const;
    [[nodiscard]] bool hovered() const { return m_hovered; }

    // The look of a box of that source and text; the long-dwell warning, a text dragged over it
    // and the active box draw a strong frame, in this order.
    [[nodiscard]] static Look lookFor(CmrFieldId field, CmrFieldSource source, const QString &text,
                                      bool hovered, bool active);
    // The text size by its length.
    [[nodiscard]] static qreal textPointSize(const QString &text);

Q_SIGNALS:
    void tapped(CmrFieldId field);
    void dropped(CmrFieldId field, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    [[nodiscard]] bool takesInput() const { return m_field != CmrFieldId::carrier; }
    [[nodiscard]] static QString droppableText(const QMimeData *mime);

    CmrFieldId m_field;
    QStringList m_caption;
    QString m_text;
    CmrFieldSource m_source = CmrFieldSource::empty;
    bool m_active = false;
    bool m_hovered = false;
};

// The note as a picture of the paper consignment note: all 24 boxes where the printed blank has
// them, in a page the user scrolls, captioned after the blank chosen.
class CmrBlankForm final : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr QSize pageSize{794, 1123};

    CmrBlankForm(CmrBlankKind blankKind, int copyNumber, QWidget *parent = nullptr);

    void setNote(const CmrDocument &document, const CmrFieldStateTracker::Sources &sources,
                 std::optional<CmrFieldId> activeField);

    [[nodiscard]] CmrBlankBox *box(CmrFieldId field) const { return m_boxes.value(field); }

    [[nodiscard]] static QStringList caption(CmrFieldId field, CmrBlankKind blankKind);

Q_SIGNALS:
    void fieldTapped(CmrFieldId field);
    void fieldDropped(CmrFieldId field, const QString &text);

private:
    QWidget *header(int copyNumber);
    QWidget *band(const QList<std::pair<CmrFieldId, int>> &boxes, Qt::Orientation orientation);

    CmrBlankKind m_blankKind;
    QHash<CmrFieldId, CmrBlankBox *> m_boxes;
};
