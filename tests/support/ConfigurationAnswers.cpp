/*
 * Builds the JSON bodies a test hands out as the notification service's answers. Each public
 * function puts together an ordered_json value, which keeps its keys in the order they are written
 * here, and bytes() turns it into compact text. The functions share no state, so equal arguments
 * give equal bytes and the calls can come in any order.
 */
#include "support/ConfigurationAnswers.h"

namespace testsupport {

using nlohmann::ordered_json;

namespace {

QByteArray bytes(const ordered_json &json)
{
    return QByteArray::fromStdString(json.dump());
}

// Without children it makes a leaf, whose "children" is an empty object and not null.
ordered_json node(const QString &id, const QString &name, ordered_json children = ordered_json::object())
{
    return {{"value", {{"id", id.toStdString()}, {"name", name.toStdString()}}}, {"children", std::move(children)}};
}

} // namespace

ordered_json customCategory(const QString &id, const QString &name, const QString &parentId, int version)
{
    return {
        {"id", id.toStdString()},
        {"version", version},
        {"name", name.toStdString()},
        {"parentCategoryId", parentId.toStdString()},
        {"iconId", 57815},
        {"iconColor", "ffef6c00"},
        {"animationType", 1},
    };
}

QByteArray customCategoriesAnswer(const QList<ordered_json> &categories)
{
    // Set to an array from the start, so no categories give [] where a default value would dump as
    // null.
    ordered_json list = ordered_json::array();
    for (const ordered_json &c : categories)
        list.push_back(c);
    return bytes(list);
}

QByteArray categoryTreeAnswer(const QStringList &childIds)
{
    ordered_json children = ordered_json::object();
    // The ids are the keys of the object, so a repeated id replaces its earlier node.
    for (const QString &id : childIds)
        children[id.toStdString()] = node(id, QStringLiteral("Category ") + id);
    return bytes(node(QStringLiteral("0"), QStringLiteral("All notifications"), std::move(children)));
}

QByteArray profilesAnswer(const QStringList &profileIds)
{
    ordered_json list = ordered_json::array();
    for (const QString &id : profileIds)
        list.push_back({{"id", id.toStdString()}, {"name", "Profile " + id.toStdString()}});
    return bytes(list);
}

QByteArray profileSettingsAnswer(const QString &profileId, const QStringList &abstractRoles,
                                 int numberOfEscalationLevels)
{
    ordered_json roles = ordered_json::array();
    for (const QString &role : abstractRoles)
        roles.push_back(role.toStdString());
    ordered_json levels = ordered_json::array();
    // Level n waits n minutes: two levels give delays of 0 and 60 seconds. Zero levels leave an
    // empty array.
    for (int level = 0; level < numberOfEscalationLevels; ++level) {
        // Every level gets the same full list of roles.
        levels.push_back({{"level", level},
                          {"delayInSeconds", level * 60},
                          {"abstractRoleIds", roles},
                          {"rolesMatchParent", false}});
    }
    const ordered_json root = {
        {"categoryId", "0"},
        {"settings", ordered_json::array({{{"settingType", 0}, {"value", "notify"}}, {{"settingType", 1}, {"value", "5"}}})},
        {"escalationLevels", levels},
    };
    return bytes({
        {"id", profileId.toStdString()},
        {"name", "Profile " + profileId.toStdString()},
        {"numberOfEscalationLevels", numberOfEscalationLevels},
        {"categorySettings", {{"0", root}}},
        {"abstractRoles", roles},
    });
}

} // namespace testsupport
