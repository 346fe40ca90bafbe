#include "tesseract_page.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <algorithm>

namespace {

// Marks narrower and lower than this share of the picture's shorter side are dirt, not
// writing: rust spots and dents on a door come out up to about 1.5 % of it across, and
// left on the page they are read as stray characters that join the number's line.
constexpr double speckShare = 0.016;
// A mark that covers less than this share of its box and holds a character is a frame.
constexpr double frameFill = 0.35;
// The fewest characters that make a column worth reading as a row.
constexpr qsizetype minColumnGlyphs = 8;

struct PixaFree
{
    void operator()(Pixa *pixa) const { pixaDestroy(&pixa); }
};
struct BoxaFree
{
    void operator()(Boxa *boxa) const { boxaDestroy(&boxa); }
};

// The connected marks of a page, each with its box.
class Marks
{
public:
    explicit Marks(Pix *page)
    {
        Pixa *found = nullptr;
        m_boxes.reset(pixConnComp(page, &found, 8));
        m_parts.reset(found);
        const int count = m_parts ? pixaGetCount(m_parts.get()) : 0;
        for (int i = 0; i < count; ++i) {
            l_int32 x = 0, y = 0, w = 0, h = 0;
            pixaGetBoxGeometry(m_parts.get(), i, &x, &y, &w, &h);
            m_geometry.append(QRect(x, y, w, h));
        }
    }

    [[nodiscard]] const QList<QRect> &boxes() const { return m_geometry; }
    [[nodiscard]] PixHandle mark(qsizetype index) const
    {
        return PixHandle(pixaGetPix(m_parts.get(), int(index), L_CLONE));
    }
    // Clears the mark's pixels from the page.
    void erase(Pix *page, qsizetype index) const
    {
        const QRect box = m_geometry.at(index);
        const PixHandle pixels = mark(index);
        pixRasterop(page, box.x(), box.y(), box.width(), box.height(), PIX_DST & PIX_NOT(PIX_SRC),
                    pixels.get(), 0, 0);
    }

private:
    std::unique_ptr<Boxa, BoxaFree> m_boxes;
    std::unique_ptr<Pixa, PixaFree> m_parts;
    QList<QRect> m_geometry;
};

void clearFrames(Pix *page, int speck)
{
    const Marks marks(page);
    const QList<QRect> &boxes = marks.boxes();
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const QRect box = boxes.at(i);
        if (box.width() < 2 * speck || box.height() < 2 * speck)
            continue;
        const bool holdsCharacter = std::ranges::any_of(boxes, [&box](const QRect &other) {
            return other != box && box.contains(other) && other.height() * 4 >= box.height();
        });
        if (!holdsCharacter)
            continue;
        l_int32 inked = 0;
        pixCountPixels(marks.mark(i).get(), &inked, nullptr);
        if (inked < frameFill * box.width() * box.height())
            marks.erase(page, i);
    }
}

int medianHeight(QList<QRect> boxes)
{
    std::ranges::sort(boxes, {}, &QRect::height);
    return boxes.at(boxes.size() / 2).height();
}

int medianWidth(QList<QRect> boxes)
{
    std::ranges::sort(boxes, {}, &QRect::width);
    return boxes.at(boxes.size() / 2).width();
}

// Character-sized marks with no other mark beside them on their row.
QList<qsizetype> loneCharacters(const QList<QRect> &boxes, int speck, int pageHeight)
{
    const auto characterSized = [&](const QRect &box) {
        return box.height() >= 2 * speck && box.height() * 5 <= pageHeight
            && box.width() * 5 <= box.height() * 8;
    };
    QList<qsizetype> lone;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const QRect box = boxes.at(i);
        if (!characterSized(box))
            continue;
        const QRect row
            = box.adjusted(-box.height(), box.height() / 4, box.height(), -box.height() / 4);
        const bool hasNeighbour = std::ranges::any_of(boxes, [&](const QRect &other) {
            return other != box && characterSized(other) && row.intersects(other);
        });
        if (!hasNeighbour)
            lone.append(i);
    }
    return lone;
}

// The longest run of marks one under the other, each close below the one before.
QList<qsizetype> longestColumn(const QList<QRect> &boxes, QList<qsizetype> lone)
{
    std::ranges::sort(lone, {}, [&boxes](qsizetype i) { return boxes.at(i).center().x(); });
    QList<qsizetype> best;
    for (qsizetype first = 0; first < lone.size(); ++first) {
        const QRect anchor = boxes.at(lone.at(first));
        QList<qsizetype> aligned;
        for (const qsizetype i : std::as_const(lone)) {
            if (std::abs(boxes.at(i).center().x() - anchor.center().x()) * 5 <= anchor.height() * 3)
                aligned.append(i);
        }
        std::ranges::sort(aligned, {}, [&boxes](qsizetype i) { return boxes.at(i).top(); });
        QList<qsizetype> run;
        for (const qsizetype i : std::as_const(aligned)) {
            if (!run.isEmpty()) {
                const QRect above = boxes.at(run.last());
                if ((boxes.at(i).top() - above.bottom()) * 2 > above.height() * 3) {
                    if (run.size() > best.size())
                        best = run;
                    run.clear();
                }
            }
            run.append(i);
        }
        if (run.size() > best.size())
            best = run;
    }
    return best;
}

} // namespace

void PixFree::operator()(Pix *pix) const
{
    pixDestroy(&pix);
}

TesseractPage::TesseractPage(PixHandle pix, int speck)
    : m_pix(std::move(pix))
    , m_speck(speck)
{
}

std::optional<TesseractPage> TesseractPage::fromEngine(tesseract::TessBaseAPI &api)
{
    PixHandle thresholded(api.GetThresholdedImage());
    if (!thresholded)
        return std::nullopt;
    const int shorter = std::min(pixGetWidth(thresholded.get()), pixGetHeight(thresholded.get()));
    const int speck = std::max(4, int(shorter * speckShare));
    PixHandle cleaned(pixSelectBySize(thresholded.get(), speck, speck, 8, L_SELECT_IF_EITHER,
                                      L_SELECT_IF_GTE, nullptr));
    if (!cleaned)
        return TesseractPage(std::move(thresholded), speck);
    clearFrames(cleaned.get(), speck);
    return TesseractPage(std::move(cleaned), speck);
}

std::optional<TesseractPage::Column> TesseractPage::takeColumn()
{
    const Marks marks(m_pix.get());
    const QList<QRect> &boxes = marks.boxes();
    const QList<qsizetype> column
        = longestColumn(boxes, loneCharacters(boxes, m_speck, pixGetHeight(m_pix.get())));
    if (column.size() < minColumnGlyphs)
        return std::nullopt;

    QList<QRect> glyphs;
    for (const qsizetype i : column)
        glyphs.append(boxes.at(i));
    // Characters wider than tall are a row of writing turned by a quarter, not a column: read
    // one by one they come out as other letters, and surely so.
    if (medianWidth(glyphs) > medianHeight(glyphs))
        return std::nullopt;
    const int height = std::ranges::max(glyphs, {}, &QRect::height).height();
    const int gap = std::max(4, medianHeight(glyphs) / 3);
    const int margin = height / 2;
    int width = 2 * margin - gap;
    for (const QRect &glyph : std::as_const(glyphs))
        width += glyph.width() + gap;

    Column taken{glyphs, PixHandle(pixCreate(width, height + 2 * margin, 1)), {}};
    int x = margin;
    for (const qsizetype i : column) {
        const QRect box = boxes.at(i);
        // Bottoms aligned: capitals and digits stand on one line.
        pixRasterop(taken.row.get(), x, margin + height - box.height(), box.width(), box.height(),
                    PIX_SRC | PIX_DST, marks.mark(i).get(), 0, 0);
        taken.spans.append({x, x + box.width() - 1});
        x += box.width() + gap;
        marks.erase(m_pix.get(), i);
    }
    return taken;
}
