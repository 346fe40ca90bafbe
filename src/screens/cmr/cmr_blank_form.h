#pragma once

#include "core/cmr/cmr_field_id.h"
#include "core/cmr/cmr_field_state_tracker.h"
#include "core/models/cmr/cmr_document.h"

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QScrollArea>
#include <QStringList>

#include <optional>

class QBoxLayout;
class QLabel;
class QMimeData;
class QPainter;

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

    // Where the parts of the box go, in the box's unzoomed coordinates.
    struct Parts
    {
        QRectF caption;
        // At most three, the last one elided when the caption is longer.
        QStringList captionLines;
        QRectF text;
        // The lines shown: at most twelve, and no more than the box has room for.
        QStringList textLines;
        // More text than is shown: the last line fades out.
        bool textFades = false;
    };

    static constexpr int maxCaptionLines = 3;
    static constexpr int maxTextLines = 12;

    CmrBlankBox(CmrFieldId field, QStringList caption, QWidget *parent = nullptr);

    void setContent(const QString &text, CmrFieldSource source, bool active);
    // The box is drawn that many times its size on the blank.
    void setZoom(qreal zoom);

    [[nodiscard]] CmrFieldId field() const { return m_field; }
    [[nodiscard]] QString text() const { return m_text; }
    // The caption as the box shows it, after its number.
    [[nodiscard]] QStringList caption() const { return m_caption; }
    [[nodiscard]] Look look() const;
    [[nodiscard]] bool hovered() const { return m_hovered; }
    // The caption is laid out first, in as many lines as its width needs; the text starts
    // under it.
    [[nodiscard]] Parts laidParts() const;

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
    [[nodiscard]] QFont numberFont() const;
    [[nodiscard]] QFont captionFont() const;
    [[nodiscard]] QFont textFont() const;
    // Paints the shown lines, the last one fading into the ground when there is more.
    void paintText(QPainter &painter, const Parts &laid, const Look &drawn) const;

    CmrFieldId m_field;
    QStringList m_caption;
    QString m_text;
    CmrFieldSource m_source = CmrFieldSource::empty;
    bool m_active = false;
    bool m_hovered = false;
    qreal m_zoom = 1;
};

// The note as a picture of the paper consignment note: all 24 boxes where the printed blank has
// them, in a page the user scrolls and zooms (Ctrl with the wheel, a pinch, or the zoom
// buttons in its corner), captioned after the blank chosen.
class CmrBlankForm final : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr QSize pageSize{794, 1123};
    static constexpr qreal minZoom = 0.5;
    static constexpr qreal maxZoom = 3;
    // One step of the buttons or of a notch of the wheel.
    static constexpr qreal zoomStep = 1.25;

    CmrBlankForm(CmrBlankKind blankKind, int copyNumber, QWidget *parent = nullptr);

    void setNote(const CmrDocument &document, const CmrFieldStateTracker::Sources &sources,
                 std::optional<CmrFieldId> activeField);

    [[nodiscard]] CmrBlankBox *box(CmrFieldId field) const { return m_boxes.value(field); }
    [[nodiscard]] qreal zoom() const { return m_zoom; }
    // Kept between the least and the largest zoom.
    void setZoom(qreal zoom);

    [[nodiscard]] static QStringList caption(CmrFieldId field, CmrBlankKind blankKind);

Q_SIGNALS:
    void fieldTapped(CmrFieldId field);
    void fieldDropped(CmrFieldId field, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *header(int copyNumber);
    QWidget *band(const QList<std::pair<CmrFieldId, int>> &boxes, Qt::Orientation orientation);
    QWidget *zoomButtons();
    // How much Ctrl with the wheel or a pinch zooms; none for every other event.
    [[nodiscard]] static std::optional<qreal> zoomFactor(QEvent *event);
    // A label whose text grows and shrinks with the page.
    QLabel *scaledLabel(const QString &text, qreal pointSize, bool bold, QWidget *parent);

    CmrBlankKind m_blankKind;
    QHash<CmrFieldId, CmrBlankBox *> m_boxes;
    QList<std::pair<QLabel *, qreal>> m_labels;
    QBoxLayout *m_pageColumn = nullptr;
    QBoxLayout *m_bandColumns = nullptr;
    QWidget *m_zoomButtons = nullptr;
    qreal m_zoom = 1;
};
