#pragma once

#include "api/wire/WireJson.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// What a route answers: a status and a body with its content type (none when empty).
struct SandboxResponse
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;

    static SandboxResponse json(const nlohmann::ordered_json &value, int status = 200)
    {
        const std::string text = WireJson::dump(value);
        return {status, QByteArrayLiteral("application/json"), QByteArray(text.data(), qsizetype(text.size()))};
    }
    static SandboxResponse text(const QByteArray &body, int status = 200)
    {
        return {status, QByteArrayLiteral("text/plain; charset=utf-8"), body};
    }
    static SandboxResponse empty(int status = 200) { return {status, {}, {}}; }
};

inline SandboxResponse badRequest(const QByteArray &why)
{
    return SandboxResponse::text(why, 400);
}

inline QByteArray utf8(const std::string &s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

// A list of records as a JSON array, each in its wire form.
template <class T>
nlohmann::ordered_json jsonList(const std::vector<T> &list)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const T &e : list)
        out.push_back(e.toJson());
    return out;
}
