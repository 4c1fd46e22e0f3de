#pragma once

#include "api/wire/WireJson.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <string>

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
