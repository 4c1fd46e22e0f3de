/*
 * Words a JSON value's kind for failure texts and holds the process's one decoder, which reads
 * through the shared reader map.
 */
#include "api/rest/CustomJsonDecoder.h"

QString CustomJsonDecoder::describe(const nlohmann::ordered_json &value)
{
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
        return QStringLiteral("null");
    case nlohmann::ordered_json::value_t::object:
        return QStringLiteral("an object");
    case nlohmann::ordered_json::value_t::array:
        return QStringLiteral("a list");
    case nlohmann::ordered_json::value_t::string:
        return QStringLiteral("a string");
    case nlohmann::ordered_json::value_t::boolean:
        return QStringLiteral("a boolean");
    // Both kinds share one text, so 9223372036854775808 in a list of int fails as "expected int
    // but the list holds an integer".
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
        return QStringLiteral("an integer");
    case nlohmann::ordered_json::value_t::number_float:
        return QStringLiteral("a floating-point number");
    default:
        return QStringLiteral("a value");
    }
}

const CustomJsonDecoder &jsonDecoder()
{
    // The decoder keeps a reference to the map, so readers registered later are found too.
    static const CustomJsonDecoder decoder(generatedMapping());
    return decoder;
}
