/*
 * Holds the JSON reading and writing that the request classes share. readType tells which request
 * a map is, readTopics then reads its list, and topicsJson writes the same shape. Bad input comes
 * back as a failed Outcome that names the problem.
 */
#include "pipeline/background/ForegroundServiceRequest.h"

Outcome<ForegroundServiceRequestType> ForegroundServiceRequest::readType(const nlohmann::ordered_json &json)
{
    if (!json.is_object())
        return Outcome<ForegroundServiceRequestType>::failure(QStringLiteral("a request is a map"));
    const auto found = json.find("type");
    if (found == json.end())
        return Outcome<ForegroundServiceRequestType>::failure(QStringLiteral("\"type\" is missing"));
    // A float such as 1.0 is refused as well.
    if (!found->is_number_integer())
        return Outcome<ForegroundServiceRequestType>::failure(QStringLiteral("\"type\" is not an integer"));
    const auto index = found->get<std::int64_t>();
    // Indexes 0 to 2 pass, while -1 and 3 fail. The bound is the last enumerator, so a type added
    // after broadcastState has to replace it here.
    if (index < 0 || index > std::int64_t(ForegroundServiceRequestType::broadcastState))
        return Outcome<ForegroundServiceRequestType>::failure(
            QStringLiteral("\"type\" %1 is no request type").arg(index));
    return Outcome<ForegroundServiceRequestType>::success(ForegroundServiceRequestType(index));
}

Outcome<QStringList> ForegroundServiceRequest::readTopics(const nlohmann::ordered_json &json)
{
    const auto found = json.find("topics");
    if (found == json.end())
        return Outcome<QStringList>::failure(QStringLiteral("\"topics\" is missing"));
    if (!found->is_array())
        return Outcome<QStringList>::failure(QStringLiteral("\"topics\" is not a list"));
    QStringList topics;
    topics.reserve(qsizetype(found->size()));
    // One entry that is not a text fails the whole list. An empty list succeeds, and order and
    // duplicates are kept.
    for (const auto &topic : *found) {
        if (!topic.is_string())
            return Outcome<QStringList>::failure(QStringLiteral("\"topics\" holds an entry that is not a text"));
        topics << QString::fromStdString(topic.get<std::string>());
    }
    return Outcome<QStringList>::success(std::move(topics));
}

nlohmann::ordered_json ForegroundServiceRequest::topicsJson(ForegroundServiceRequestType type,
                                                            const QStringList &topics)
{
    // Made an array explicitly, since a default value is null and readTopics would refuse it for
    // an empty list.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString &topic : topics)
        list.push_back(topic.toStdString());
    return {{"type", int(type)}, {"topics", std::move(list)}};
}
