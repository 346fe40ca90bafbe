#pragma once

#include <QList>
#include <QRect>

#include <memory>
#include <optional>
#include <utility>

struct Pix;
namespace tesseract {
class TessBaseAPI;
}

struct PixFree
{
    void operator()(Pix *pix) const;
};
using PixHandle = std::unique_ptr<Pix, PixFree>;

// The black-and-white page Tesseract reads, made ready for cargo photos: Tesseract's own local
// threshold of the picture (so the shading and ribs of a door stay white) without dirt specks,
// and without frames (a plate's border, the box around a check digit), which would hide the
// characters inside them from its page layout.
class TesseractPage
{
public:
    // A column of single characters painted one under the other, taken off the page: Tesseract
    // reads characters best in a row, so they are laid out side by side in a picture of their
    // own.
    struct Column
    {
        // The characters' boxes on the page, top first.
        QList<QRect> glyphs;
        PixHandle row;
        // Where each character stands in the row: its first and last x.
        QList<std::pair<int, int>> spans;
    };

    // The page of the picture the engine holds; nothing when the engine has none.
    [[nodiscard]] static std::optional<TesseractPage> fromEngine(tesseract::TessBaseAPI &api);

    [[nodiscard]] Pix *pix() const { return m_pix.get(); }
    // The tallest column of at least eight characters that stand alone on their rows, taken
    // off the page; nothing when there is none.
    [[nodiscard]] std::optional<Column> takeColumn();

private:
    TesseractPage(PixHandle pix, int speck);

    PixHandle m_pix;
    int m_speck;
};
