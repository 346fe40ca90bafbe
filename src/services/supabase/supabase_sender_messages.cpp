// Chat, driver reports, feedback, report photos, language requests and terminal instructions.
#include "core/l10n/locale_service.h"
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "services/rest/postgrest_filter.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_endpoint.h"
#include "services/rest/supabase_logging.h"
#include "supabase_sender.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Turns chat, reports, feedback, tips and files into requests to the backend's tables, procedures
// and file storage, and turns the answers back into models. Writes check the trimmed input first
// and answer false without a request when nothing is worth storing; otherwise they post one
// normalized row. Reads answer a ReadResult, which keeps a failed read apart from one that found
// nothing. Translations live in tables of their own: a chat translation is fetched on demand,
// while a tip's is looked up as part of loading the list. An uploaded file is known afterwards by
// its public address, and downloads accept addresses under that same prefix.
const QString chatTable = u"chat_messages"_s;
const QString instructionsTable = u"terminal_instructions"_s;
const QString upvoteProcedure = u"app_upvote_terminal_instruction"_s;
// Both translation tables, for chat messages and for tips, name their text column this way, so one
// query builder and one row reader serve the two.
const QString translatedTextColumn = u"translated_text"_s;
// Uploads and downloads build their address prefix from this one name; were the two to differ,
// files just uploaded would be refused on download.
const QString photoBucket = u"report-photos"_s;
// How long a photo upload may go without any progress.
constexpr std::chrono::milliseconds photoUploadInactivityLimit = std::chrono::seconds(60);
// Also bounds the translation lookups, since each tip listed may cost one further request.
constexpr int instructionsLimit = 50;

// Trimmed, lower case, the part before the first "_" (uk_UA is uk).
QString baseLanguage(const QString &code)
{
    return code.trimmed().toLower().section(u'_', 0, 0);
}

// Lower case on top of the cleaned id, so that rows and storage folders written here use one
// spelling of a company whatever case the caller passes.
QString companyOf(const QString &companyId)
{
    return InputNormalizer::cleanCompanyId(companyId).toLower();
}

// The translation of one row, or nothing when the row, the value or its text is missing.
std::optional<QString> translationOf(const QList<QJsonObject> &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const QString text = JsonFields::text(rows.first(), translatedTextColumn);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Asks for the text column alone and for one row at most, which is all translationOf looks at. The
// language is matched exactly, so the caller must already have brought it to its stored form.
QString translationQuery(const QString &idColumn, const QString &id, const QString &language)
{
    return PostgrestFilter::join(
        {PostgrestFilter::eq(idColumn, id), PostgrestFilter::eq(u"target_lang"_s, language),
         PostgrestFilter::select({translatedTextColumn}), PostgrestFilter::limit(1)});
}

} // namespace

// The parameters are taken by value, here as in the other coroutines: they are copied into the
// coroutine and stay valid after a suspension, when a reference to a caller's temporary could
// dangle.
QCoro::Task<ReadResult<QList<ChatMessage>>> SupabaseSender::fetchChatMessages(QString threadId,
                                                                              int limit)
{
    // Descending order makes the limit keep the latest messages; ascending order would return the
    // start of a long thread instead. With messages 1 to 5 and a limit of 3 the backend answers 5,
    // 4, 3.
    const QString query = PostgrestFilter::join(
        {PostgrestFilter::eq(u"thread_id"_s, threadId), PostgrestFilter::select({u"*"_s}),
         PostgrestFilter::order({u"created_at.desc"_s}), PostgrestFilter::limit(limit)});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(chatTable, query);
    // One reading of the clock, taken after the answer has arrived, serves all the rows.
    const QDateTime readAt = now();
    // Walks the rows backwards to restore reading order: 5, 4, 3 becomes 3, 4, 5.
    const auto oldestFirst = [&readAt](const QList<QJsonObject> &newestFirst) {
        QList<ChatMessage> messages;
        messages.reserve(newestFirst.size());
        for (auto row = newestFirst.crbegin(); row != newestFirst.crend(); ++row)
            messages.append(ChatMessage::fromRow(*row, readAt));
        return messages;
    };
    co_return rows.map(oldestFirst);
}

QCoro::Task<bool> SupabaseSender::sendChatMessage(ChatMessageDraft draft)
{
    const QString body = draft.body.trimmed();
    // A message needs text or at least one image. A body of spaces counts as no text, but with an
    // image it is sent with an empty body.
    if (body.isEmpty() && draft.imageUrls.isEmpty())
        co_return false;
    const QString language = baseLanguage(draft.sourceLang);
    QJsonObject row{{u"company_id"_s, companyOf(draft.companyId)},
                    {u"thread_id"_s, draft.threadId},
                    {u"sender_phone"_s, InputNormalizer::cleanPhone(draft.senderPhone)},
                    {u"sender_name"_s, draft.senderName.trimmed()},
                    {u"sender_role"_s, draft.senderRole.trimmed()},
                    {u"message_type"_s, draft.messageType},
                    {u"body"_s, body},
                    {u"event_id"_s, draft.eventId},
                    {u"image_urls"_s, QJsonArray::fromStringList(draft.imageUrls)}};
    // Russian is never recorded as a source language: such messages are shown untranslated.
    if (!language.isEmpty() && language != u"ru"_s)
        row.insert(u"source_lang"_s, language);
    const bool stored = co_await _postTable(chatTable, row);
    co_return stored;
}

QCoro::Task<ReadResult<std::optional<QString>>>
SupabaseSender::fetchChatMessageTranslation(QString messageId, QString targetLang)
{
    const QString id = messageId.trimmed();
    const QString language = baseLanguage(targetLang);
    // A blank id or language gives "no translation" without a request, the same answer as for a
    // message that has no translated text.
    if (id.isEmpty() || language.isEmpty())
        co_return std::nullopt;
    const QString table = u"chat_message_translations"_s;
    const QString query = translationQuery(u"message_id"_s, id, language);
    const ReadResult<QList<QJsonObject>> rows = co_await _get(table, query);
    co_return rows.map(translationOf);
}

QString SupabaseSender::_photoObjectPath(const QStringList &segments)
{
    QStringList encoded;
    encoded.reserve(segments.size());
    // Each segment is encoded by itself and joined afterwards, so a slash or question mark inside
    // a file name cannot split or end the path: "acme", "555" and "17_a b.jpg" give
    // acme/555/17_a%20b.jpg. The encoded text is plain ASCII, which makes the Latin-1 conversion
    // lossless.
    for (const QString &segment : segments)
        encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return encoded.join(u'/');
}

// Goes by the file name's ending alone, in any case, and never looks at the content. A name with
// any other ending, or with none, is sent as JPEG.
QByteArray SupabaseSender::_guessImageMime(const QString &fileName)
{
    const QString lower = fileName.toLower();
    if (lower.endsWith(u".png"_s))
        return "image/png";
    if (lower.endsWith(u".webp"_s))
        return "image/webp";
    // The report files of the daily reports travel the same way.
    if (lower.endsWith(u".pdf"_s))
        return "application/pdf";
    if (lower.endsWith(u".csv"_s))
        return "text/csv";
    return "image/jpeg";
}

QCoro::Task<std::optional<QString>>
SupabaseSender::uploadReportPhoto(QString companyId, QString phone, QString filePath)
{
    QFile file(filePath);
    // A missing file and an empty one end here, before anything is opened or sent.
    if (!file.exists() || file.size() == 0)
        co_return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcSupabase).noquote()
            << u"[Supabase] uploadReportPhoto error: "_s + file.errorString();
        co_return std::nullopt;
    }
    // The whole file is held in memory for the upload, so the file itself can be closed before the
    // request starts.
    const QByteArray bytes = file.readAll();
    file.close();
    // Only the last part of the local path is used, which keeps the device's folders out of the
    // stored name.
    QString fileName = QFileInfo(filePath).fileName();
    if (fileName.isEmpty())
        fileName = u"photo.jpg"_s;
    // The path is company, phone, then the time in milliseconds before the file name. The time
    // keeps a second upload of photo.jpg from the same phone apart from the first, unless both
    // fall in the same millisecond.
    const QString objectPath
        = _photoObjectPath({companyOf(companyId), InputNormalizer::cleanPhone(phone),
                            QString::number(now().toMSecsSinceEpoch()) + u'_' + fileName});

    // Photos are large and mobile links slow: the upload gets no limit on the whole transfer,
    // only on a stall, so that a silent server does not hold it for ever.
    const std::chrono::milliseconds stallLimit = photoUploadInactivityLimit;
    const QString bucket = photoBucket;
    const QByteArray mime = _guessImageMime(fileName);
    const RestResult result = co_await m_rest.upload(bucket, objectPath, bytes, mime, stallLimit);
    if (!result.isSuccess())
        co_return std::nullopt;
    // The object path is already percent-encoded and goes into the address as it is; encoding it
    // again would turn %20 into %2520 and point to another object.
    const QString base = m_rest.endpoint().baseUrl();
    co_return base + u"/storage/v1/object/public/"_s + photoBucket + u'/' + objectPath;
}

QCoro::Task<ReadResult<QByteArray>> SupabaseSender::fetchReportFile(QString address)
{
    // Only the bucket's own addresses: the session's credentials go to no other place.
    const QString bucketAddress
        = m_rest.endpoint().baseUrl() + u"/storage/v1/object/public/"_s + photoBucket + u'/';
    // A foreign address leaves the path empty. Splitting an empty string still yields one empty
    // segment, so the check below refuses it without a case of its own.
    const QString objectPath
        = address.startsWith(bucketAddress) ? address.mid(bucketAddress.size()) : QString();
    const QStringList segments = objectPath.split(u'/');
    // A "?" or "#" would end the path and begin a query or fragment, so neither may appear
    // unencoded.
    const bool plainPath = !objectPath.contains(u'?') && !objectPath.contains(u'#')
        && std::none_of(segments.cbegin(), segments.cend(), [](const QString &segment) {
               // Segments are judged after decoding, since "%2e%2e" means the same as "..". Empty
               // segments, as in a doubled or trailing slash, are refused too.
               const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
               return decoded.isEmpty() || decoded == u"."_s || decoded == u".."_s;
           });
    if (!plainPath)
        co_return ReadError{ReadFailure::noBackend, 0, u"not an address of the storage"_s};
    const QString bucket = photoBucket;
    const std::chrono::milliseconds stallLimit = photoUploadInactivityLimit;
    const RestResult result = co_await m_rest.download(bucket, objectPath, stallLimit);
    // An answer with an error status counts as refused, no answer at all as unreachable; the
    // caller can tell the two apart, and both from an address rejected before any request.
    if (!result.isSuccess())
        co_return ReadError{result.answered() ? ReadFailure::refused : ReadFailure::noAnswer,
                            result.status, result.error};
    co_return result.body;
}

QCoro::Task<bool> SupabaseSender::submitDriverReport(DriverReportDraft report)
{
    const QString body = report.body.trimmed();
    // Images alone make a valid report, as they do for a chat message; the subject alone does not.
    if (body.isEmpty() && report.imageUrls.isEmpty())
        co_return false;
    const QString table = u"driver_reports"_s;
    const QJsonObject row{{u"driver_phone"_s, InputNormalizer::cleanPhone(report.driverPhone)},
                          {u"driver_name"_s, report.driverName.trimmed()},
                          {u"company_id"_s, companyOf(report.companyId)},
                          {u"event_id"_s, report.eventId},
                          {u"subject"_s, report.subject.trimmed()},
                          {u"body"_s, body},
                          {u"image_urls"_s, QJsonArray::fromStringList(report.imageUrls)},
                          {u"status"_s, u"new"_s}};
    const bool stored = co_await _postTable(table, row);
    co_return stored;
}

QCoro::Task<bool> SupabaseSender::submitUserFeedback(FeedbackDraft feedback)
{
    // The trimmed copy only decides whether there is anything to send; the row carries the message
    // as it was typed.
    const QString message = feedback.message.trimmed();
    if (message.isEmpty())
        co_return false;
    const QString table = u"user_feedback"_s;
    const QJsonObject row{{u"driver_phone"_s, InputNormalizer::cleanPhone(feedback.driverPhone)},
                          {u"company_id"_s, companyOf(feedback.companyId)},
                          {u"category"_s, feedback.category.trimmed().toLower()},
                          {u"message"_s, feedback.message},
                          {u"app_version"_s, feedback.appVersion.trimmed()},
                          {u"device_info"_s, feedback.deviceInfo.trimmed()},
                          {u"status"_s, u"new"_s}};
    const bool stored = co_await _postTable(table, row);
    co_return stored;
}

QCoro::Task<bool> SupabaseSender::submitLanguageRequest(LanguageRequest request)
{
    // The requested language is the one required value. It is trimmed but otherwise kept as
    // entered, not reduced to a base code.
    const QString language = request.requestedLang.trimmed();
    if (language.isEmpty())
        co_return false;
    const QString table = u"language_requests"_s;
    const QJsonObject row{{u"requested_lang"_s, language},
                          {u"device_locale"_s, request.deviceLocale.trimmed()},
                          {u"driver_phone"_s, InputNormalizer::cleanPhone(request.driverPhone)},
                          {u"note"_s, request.note.trimmed()}};
    const bool stored = co_await _postTable(table, row);
    co_return stored;
}

QCoro::Task<ReadResult<QList<TerminalInstruction>>>
SupabaseSender::fetchTerminalInstructions(QString locationId)
{
    const QString id = locationId.trimmed();
    if (id.isEmpty())
        co_return QList<TerminalInstruction>();
    // Most upvoted first, and the newest first among equal votes. The limit applies after this
    // order, so the tips cut off are those with the fewest votes.
    const QString query = PostgrestFilter::join(
        {PostgrestFilter::eq(u"location_id"_s, id), PostgrestFilter::select({u"*"_s}),
         PostgrestFilter::order({u"upvotes.desc"_s, u"created_at.desc"_s}),
         PostgrestFilter::limit(instructionsLimit)});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(instructionsTable, query);
    if (!rows.ok())
        co_return rows.error();
    const QList<QJsonObject> &found = *rows;
    // Read once before the loop: the lookups below suspend, and a language switched meanwhile
    // would otherwise leave the list in two languages.
    const QString appLanguage = m_services.locale.code();
    QList<TerminalInstruction> instructions;
    for (const QJsonObject &row : found) {
        // A row that does not parse, or has no id, is skipped and the rest still load. The id is
        // needed to look up the translation.
        std::optional<TerminalInstruction> instruction = TerminalInstruction::fromRow(row, now());
        if (!instruction || instruction->id.isEmpty())
            continue;
        const QString instructionId = instruction->id;
        const QString text = instruction->text;
        const QString sourceLang = instruction->sourceLang;
        // The lookups run one after another, which keeps the backend's order but makes the loading
        // time grow with the number of tips in another language.
        const QString translated
            = co_await _translatedInstructionText(instructionId, text, sourceLang, appLanguage);
        instruction->translatedText = translated;
        instructions.append(*instruction);
    }
    co_return instructions;
}

QCoro::Task<QString> SupabaseSender::_translatedInstructionText(QString instructionId, QString text,
                                                                QString sourceLang, QString appLang)
{
    const QString language = appLang.trimmed().toLower();
    // No request is made when the tip is already in the app's language or has no text to
    // translate.
    if (sourceLang.trimmed().toLower() == language || text.trimmed().isEmpty())
        co_return text;
    // Without its translation an instruction shows in the language it was written in.
    const QString table = u"terminal_instruction_translations"_s;
    const QString query = translationQuery(u"instruction_id"_s, instructionId, language);
    const ReadResult<QList<QJsonObject>> rows = co_await _get(table, query);
    // A failed lookup is treated like a missing translation, so one failure costs one tip its
    // translation and not the whole list.
    const std::optional<QString> translated = rows.ok() ? translationOf(*rows) : std::nullopt;
    co_return translated.value_or(text);
}

QCoro::Task<bool> SupabaseSender::submitTerminalInstruction(TerminalInstructionDraft draft)
{
    const QString locationId = draft.locationId.trimmed();
    const QString text = draft.text.trimmed();
    // Both the place and the text are required; author, language and phase may be blank.
    if (locationId.isEmpty() || text.isEmpty())
        co_return false;
    const QJsonObject row{{u"location_id"_s, locationId},
                          {u"author_phone"_s, InputNormalizer::cleanPhone(draft.authorPhone)},
                          {u"text"_s, text},
                          {u"source_lang"_s, draft.sourceLang.trimmed().toLower()},
                          {u"upvotes"_s, 0},
                          {u"phase"_s, draft.phase.trimmed().toLower()}};
    const bool stored = co_await _postTable(instructionsTable, row);
    co_return stored;
}

QCoro::Task<bool> SupabaseSender::upvoteTerminalInstruction(QString instructionId)
{
    const QString id = instructionId.trimmed();
    if (id.isEmpty())
        co_return false;
    // One statement in the backend, so that votes cast at the same moment all count.
    const QJsonObject arguments{{u"p_id"_s, id}};
    const std::chrono::milliseconds timeout = m_rest.timeout();
    const RestResult result = co_await _rpc(upvoteProcedure, arguments, timeout);
    // Only a missing procedure leads to the fallback. After another failure, such as a lost
    // answer, the vote may already be counted, and patching as well could count it twice.
    if (result.saysProcedureMissing()) {
        const bool counted = co_await _upvoteByPatch(id);
        co_return counted;
    }
    // The procedure answers null for no such tip.
    co_return result.isSuccess() && !result.json.isNull();
}

// A backend without the procedure: the count is read and written back, so two votes at the same
// moment may count once.
QCoro::Task<bool> SupabaseSender::_upvoteByPatch(QString instructionId)
{
    // The same filter serves the read and the write, so the count goes back to the row it came
    // from.
    const QString filter = PostgrestFilter::eq(u"id"_s, instructionId);
    const QString query = PostgrestFilter::join(
        {filter, PostgrestFilter::select({u"upvotes"_s}), PostgrestFilter::limit(1)});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(instructionsTable, query);
    // A failed read or an unknown tip ends here; without the current count there is nothing to add
    // to.
    if (!rows.ok() || rows->isEmpty())
        co_return false;
    const qint64 count = JsonFields::integer(rows->first(), u"upvotes");
    // The patch sends the finished number, not an increment: a stored 4 is written back as 5.
    const QJsonObject changes{{u"upvotes"_s, count + 1}};
    const bool changed = co_await _patch(instructionsTable, filter, changes);
    co_return changed;
}
