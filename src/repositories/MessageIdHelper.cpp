/*
 * Screens ids by length and by character, and turns a refusal into a log line plus an empty
 * optional, so callers can skip that id and go on.
 */
#include "repositories/MessageIdHelper.h"

#include "core/Logger.h"

bool MessageIdHelper::isUsableId(QStringView id)
{
    // Exactly 256 UTF-16 units still pass; 257 do not.
    if (id.isEmpty() || id.size() > maxLength)
        return false;
    for (QChar c : id) {
        // Also the C1 controls and the separators that end lines.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

std::optional<QString> MessageIdHelper::usableId(const QString &id, const QString &component, const QString &source)
{
    if (isUsableId(id))
        return id;
    Logger::instance().log(QStringLiteral("{component} >> Dropped an unusable id ({length} characters) from {source}"),
                           {component, QString::number(id.size()), source}, AppLogLevel::error);
    return std::nullopt;
}
