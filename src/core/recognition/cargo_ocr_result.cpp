/*
 * Turns one field reading into a JSON object of two entries.
 */
#include "cargo_ocr_result.h"

using namespace Qt::StringLiterals;

QJsonObject CargoOcrResult::toJson() const
{
    return {{u"value"_s, value}, {u"reformatted"_s, reformatted}};
}
