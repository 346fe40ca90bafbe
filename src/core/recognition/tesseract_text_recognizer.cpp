/*
 * Turns a picture file into blocks of lines with word boxes by driving one Tesseract engine on a
 * single worker thread. A request becomes a job on the pool; the job loads the engine if needed,
 * decodes the picture to grey and hands it over. When a cleaned page can be made from that, a
 * column of stacked characters is first taken off it and read as a row, then the rest of the page
 * is read and the column is put in front. The engine keeps its image and segmentation mode between
 * these passes, so each pass must set both before recognising.
 */
#include "tesseract_text_recognizer.h"

#include "recognition_logging.h"
#include "tesseract_page.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A picture whose mean grey is below this is light writing on dark paint.
constexpr int darkMean = 110;

// Light writing on dark paint: the local threshold looks for dark writing, so such a picture
// is read inverted.
bool isDark(const QImage &gray)
{
    // The 64-bit start value also makes std::accumulate add in 64 bits. Rows are summed one by one
    // because Qt may pad a scan line beyond the width, and padding must not count.
    qint64 sum = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        sum = std::accumulate(line, line + gray.width(), sum);
    }
    // Comparing the sum with darkMean * pixels avoids a division: 100 x 100 pixels of mean 109
    // give 1,090,000 < 1,100,000 and count as dark, a mean of exactly 110 does not. A picture
    // without pixels is not dark.
    const qint64 pixels = qint64(gray.width()) * gray.height();
    return pixels > 0 && sum < darkMean * pixels;
}

tesseract::PageSegMode pageSegmentation(TextLayout layout)
{
    switch (layout) {
    case TextLayout::automatic:
        return tesseract::PSM_AUTO;
    case TextLayout::singleBlock:
        return tesseract::PSM_SINGLE_BLOCK;
    case TextLayout::sparse:
        return tesseract::PSM_SPARSE_TEXT;
    }
    // Reached only by a value outside the enumerators, which is then read like automatic.
    return tesseract::PSM_AUTO;
}

// Recognises what the engine holds, cut short after the deadline with what it found by then.
bool recognizeWithin(tesseract::TessBaseAPI &api, std::chrono::milliseconds deadline)
{
    tesseract::ETEXT_DESC monitor;
    monitor.set_deadline_msecs(int(deadline.count()));
    // Recognize returns 0 on success. Another result still counts as a reading once the deadline
    // has passed, so that the words found by then are kept; false means a failure before the
    // deadline.
    return api.Recognize(&monitor) == 0 || monitor.deadline_exceeded();
}

// Takes ownership of a string from GetUTF8Text, which the caller must release with delete[]. Null
// gives an empty string, so callers need only one check for "no text".
QString takeText(char *text)
{
    const std::unique_ptr<char[]> owned(text);
    return owned ? QString::fromUtf8(owned.get()).trimmed() : QString();
}

// The box is in pixels of the image the engine holds at that moment: the page for words and lines,
// the separate row picture for the symbols of a column. It stays all zero if the iterator has no
// box to give.
QRectF boxOf(const tesseract::ResultIterator &it, tesseract::PageIteratorLevel level)
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    it.BoundingBox(level, &left, &top, &right, &bottom);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Blocks, lines and words in reading order; the whole text is the lines one per row.
RecognizedText readResults(tesseract::TessBaseAPI &api)
{
    RecognizedText recognized;
    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return recognized;
    QStringList lineTexts;
    // Joins the words of the last open line and adds the result to the whole text. It runs before
    // each new line or block and once after the loop, as a line's end only shows when the next one
    // starts. Opening a block calls it twice, but the second call finds the new block without
    // lines and returns, so no line is added twice.
    const auto closeLine = [&recognized, &lineTexts] {
        if (recognized.blocks.isEmpty() || recognized.blocks.last().lines.isEmpty())
            return;
        RecognizedTextLine &line = recognized.blocks.last().lines.last();
        QStringList words;
        for (const RecognizedTextElement &element : std::as_const(line.elements))
            words.append(element.text);
        line.text = words.join(u' ');
        lineTexts.append(line.text);
    };
    do {
        // In a do-while loop, continue still evaluates the condition, so a skipped word moves the
        // iterator on.
        if (it->Empty(tesseract::RIL_WORD))
            continue;
        const QString word = takeText(it->GetUTF8Text(tesseract::RIL_WORD));
        if (word.isEmpty())
            continue;
        if (recognized.blocks.isEmpty() || it->IsAtBeginningOf(tesseract::RIL_BLOCK)) {
            closeLine();
            recognized.blocks.append(RecognizedTextBlock{});
        }
        QList<RecognizedTextLine> &lines = recognized.blocks.last().lines;
        if (lines.isEmpty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            closeLine();
            const QRectF box = boxOf(*it, tesseract::RIL_TEXTLINE);
            lines.append(RecognizedTextLine{
                .text = {},
                .elements = {},
                .cornerPoints
                = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()},
            });
        }
        // Tesseract gives confidence in percent, the element holds a fraction: 87 becomes 0.87.
        lines.last().elements.append(RecognizedTextElement{
            word, boxOf(*it, tesseract::RIL_WORD), it->Confidence(tesseract::RIL_WORD) / 100.0});
    } while (it->Next(tesseract::RIL_WORD));
    closeLine();
    recognized.text = lineTexts.join(u'\n');
    return recognized;
}

} // namespace

// The engine and everything it touches live on the worker thread; the mutex keeps two
// readings apart should the pool ever run them side by side.
class TesseractTextRecognizer::Engine
{
public:
    explicit Engine(Options options)
        : m_options(std::move(options))
        , m_dataFound(dataFound(m_options))
    {
    }

    // Before the first reading this only tells that the data files exist; a failed load shows up
    // afterwards. It takes no lock, so it does not wait for a running reading: m_dataFound is
    // constant and m_loadFailed is atomic.
    [[nodiscard]] bool isAvailable() const { return m_dataFound && !m_loadFailed; }

    RecognitionOutcome<RecognizedText> read(const QString &imagePath, TextLayout layout)
    {
        // Held for the whole reading, since loading, setting the image, recognising and collecting
        // results all depend on the state of the one m_api.
        const std::lock_guard lock(m_mutex);
        // Tesseract runs parts of a reading on OpenMP threads that spin while they wait: on a
        // busy machine a reading then takes many times as long. Dynamic teams take only the
        // cores that are idle.
        omp_set_dynamic(1);
        if (!load())
            return RecognitionOutcome<RecognizedText>::failure(
                u"text recognition data could not be loaded"_s);

        QImageReader reader(imagePath);
        reader.setAutoTransform(true);
        // Grayscale8 has one byte per pixel, as SetImage is told below. Converting a null image
        // gives a null image, so one check covers a failed read too. Turning the picture upright
        // on reading means all boxes refer to the upright picture.
        QImage image = reader.read().convertToFormat(QImage::Format_Grayscale8);
        if (image.isNull())
            return RecognitionOutcome<RecognizedText>::failure(u"the picture cannot be read: "_s
                                                               + reader.errorString());
        if (isDark(image))
            image.invertPixels();

        m_api->SetImage(image.constBits(), image.width(), image.height(), 1,
                        int(image.bytesPerLine()));
        std::optional<RecognizedTextBlock> column;
        // Must follow SetImage, as the page is made from the picture the engine holds.
        std::optional<TesseractPage> page = TesseractPage::fromEngine(*m_api);
        if (page) {
            // takeColumn removes the characters from the page, so the reading of the page below
            // does not return them a second time.
            if (std::optional<TesseractPage::Column> taken = page->takeColumn())
                column = readColumn(*taken);
            // Replaces the row picture that readColumn may have left in the engine. Without a
            // page, the engine still holds the grey picture and reads that.
            m_api->SetImage(page->pix());
        }
        // Set only now because readColumn switches the engine to single-line mode.
        m_api->SetPageSegMode(pageSegmentation(layout));
        if (!recognizeWithin(*m_api, m_options.readingDeadline)) {
            m_api->Clear();
            return RecognitionOutcome<RecognizedText>::failure(
                u"the recogniser failed on the picture"_s);
        }
        RecognitionOutcome<RecognizedText> outcome{.value = readResults(*m_api)};
        // The results are already copied into Qt types, so the engine can drop its image and
        // recognition data while the loaded languages stay.
        m_api->Clear();
        if (column) {
            outcome.value.blocks.prepend(*column);
            QStringList characters;
            for (const RecognizedTextLine &line : std::as_const(column->lines))
                characters.append(line.text);
            // The column's characters come first, one per row, in the same order as the blocks: A
            // and B before a page text "KG" give "A\nB\nKG".
            outcome.value.text = (characters + QStringList{outcome.value.text}).join(u'\n');
        }
        return outcome;
    }

private:
    // The characters of a column, one line each with its box on the page, read as one row.
    std::optional<RecognizedTextBlock> readColumn(const TesseractPage::Column &column)
    {
        m_api->SetImage(column.row.get());
        m_api->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
        if (!recognizeWithin(*m_api, m_options.readingDeadline))
            return std::nullopt;
        // Each character of the row goes to the mark it stands on; of two on one mark, the
        // surer one.
        QList<std::pair<QString, float>> read(column.glyphs.size());
        const std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
        if (it) {
            do {
                if (it->Empty(tesseract::RIL_SYMBOL))
                    continue;
                const QString symbol = takeText(it->GetUTF8Text(tesseract::RIL_SYMBOL));
                const float confidence = it->Confidence(tesseract::RIL_SYMBOL);
                const qsizetype glyph = glyphAt(column, boxOf(*it, tesseract::RIL_SYMBOL));
                // Entries start with confidence 0, so the first symbol must be above 0 to be
                // taken, and of two equally sure ones the earlier stays.
                if (!symbol.isEmpty() && confidence > read[glyph].second)
                    read[glyph] = {symbol, confidence};
            } while (it->Next(tesseract::RIL_SYMBOL));
        }
        RecognizedTextBlock block;
        for (qsizetype i = 0; i < column.glyphs.size(); ++i) {
            if (read.at(i).first.isEmpty())
                continue;
            // The symbol was found in the row picture, but the box reported is the glyph's place
            // on the page, which fits the boxes of the other blocks. Marks without a symbol leave
            // no line.
            const QRectF box = column.glyphs.at(i);
            block.lines.append(RecognizedTextLine{
                .text = read.at(i).first,
                .elements
                = {RecognizedTextElement{read.at(i).first, box, read.at(i).second / 100.0}},
                .cornerPoints
                = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()},
            });
        }
        return block.lines.isEmpty() ? std::nullopt : std::optional(block);
    }

    // Index of the span nearest to the symbol's centre, with distance 0 inside a span. For spans
    // 0-20 and 30-50 a centre of 24 is 4 from the first and 6 from the second, so it goes to the
    // first; on a tie the earlier span wins. A result is always given, however far the symbol
    // lies.
    static qsizetype glyphAt(const TesseractPage::Column &column, const QRectF &symbol)
    {
        const double centre = symbol.center().x();
        qsizetype nearest = 0;
        double nearestDistance = std::numeric_limits<double>::max();
        for (qsizetype i = 0; i < column.spans.size(); ++i) {
            const auto [first, last] = column.spans.at(i);
            const double distance = centre < first ? first - centre
                : centre > last                    ? centre - last
                                                   : 0;
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = i;
            }
        }
        return nearest;
    }

    static bool dataFound(const Options &options)
    {
        const QStringList languages = options.languages.split(u'+', Qt::SkipEmptyParts);
        // The empty list is refused explicitly because all_of is true for no elements. "eng+deu"
        // needs both files.
        return !languages.isEmpty()
            && std::all_of(languages.cbegin(), languages.cend(), [&options](const QString &code) {
                   return QFileInfo::exists(
                       QDir(options.dataPath).filePath(code + u".traineddata"_s));
               });
    }

    // Loads the engine at the first reading and reuses it later; called with m_mutex held. A
    // failure is remembered in m_loadFailed, so later readings fail at once without another
    // attempt.
    bool load()
    {
        if (m_api)
            return true;
        if (!isAvailable())
            return false;
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        // Codes and plates are no words: without the dictionaries nothing is bent towards one,
        // and loading is faster. The engine's progress lines stay out of the program's output.
        // Sauvola's local threshold keeps the ribs and shading of a door white.
        const std::vector<std::string> names{"load_system_dawg", "load_freq_dawg", "debug_file",
                                             "thresholding_method"};
        // Paired with the names by position, so both lists must keep the same order and length.
        // They go in through Init because the dictionary switches only matter while the language
        // data loads.
        const std::vector<std::string> values{"0", "0", "/dev/null", "2"};
        const QByteArray dataPath = QFile::encodeName(m_options.dataPath);
        const QByteArray languages = m_options.languages.toUtf8();
        if (api->Init(dataPath.constData(), languages.constData(), tesseract::OEM_LSTM_ONLY,
                      nullptr, 0, &names, &values, false)
            != 0) {
            m_loadFailed = true;
            qCWarning(lcRecognition).noquote()
                << u"[CargoOcr] Tesseract could not load \"%1\" from %2"_s.arg(m_options.languages,
                                                                               m_options.dataPath);
            return false;
        }
        // Stored only after a successful Init, so a non-null m_api is ready to use.
        m_api = std::move(api);
        return true;
    }

    // Must stay declared before m_dataFound: members are initialised in declaration order, and
    // m_dataFound is computed from m_options.
    const Options m_options;
    const bool m_dataFound;
    std::atomic_bool m_loadFailed = false;
    std::mutex m_mutex;
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
};

TesseractTextRecognizer::TesseractTextRecognizer()
    : TesseractTextRecognizer(Options{})
{
}

TesseractTextRecognizer::TesseractTextRecognizer(Options options)
    : m_engine(std::make_shared<Engine>(std::move(options)))
{
    // One thread makes further jobs wait in the pool's queue, and the negative expiry keeps that
    // thread alive between readings.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

TesseractTextRecognizer::~TesseractTextRecognizer() = default;

bool TesseractTextRecognizer::isAvailable() const
{
    return m_engine->isAvailable();
}

Guarded<RecognitionOutcome<RecognizedText>> TesseractTextRecognizer::recognize(QString imagePath,
                                                                               TextLayout layout)
{
    // The job holds the engine, so a reading that outlives its caller still has it.
    const auto job
        = [engine = m_engine, imagePath, layout] { return engine->read(imagePath, layout); };
    QFuture<RecognitionOutcome<RecognizedText>> reading = QtConcurrent::run(&m_worker, job);
    // The caller's event loop runs on while the worker reads. Nothing after this point uses a
    // member of the recogniser, only the local outcome.
    RecognitionOutcome<RecognizedText> outcome = co_await reading;
    co_return outcome;
}

QString TesseractTextRecognizer::defaultDataPath()
{
    // A variable that is set but empty counts as not set.
    const QString configured = qEnvironmentVariable("TESSDATA_PREFIX");
    return configured.isEmpty() ? u"/usr/share/tesseract-ocr/5/tessdata"_s : configured;
}
