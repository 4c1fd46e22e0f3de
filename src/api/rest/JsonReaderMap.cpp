/*
 * Finds readers by exact type; rehashing never moves an entry, so a returned pointer stays valid.
 */
#include "api/rest/JsonReaderMap.h"

const JsonReaderMap::Reader *JsonReaderMap::find(std::type_index type) const
{
    auto it = _readers.find(type);
    return it == _readers.end() ? nullptr : &it->second;
}

JsonReaderMap &generatedMapping()
{
    static JsonReaderMap mapping;
    return mapping;
}
