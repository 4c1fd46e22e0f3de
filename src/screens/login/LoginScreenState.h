#pragma once

#include <QString>

// What the login screen shows below its form: a sign-in under way, or a
// message (empty: none).
struct LoginScreenState
{
    bool isLoading = false;
    QString message;

    bool operator==(const LoginScreenState &) const = default;

    static LoginScreenState start() { return {}; }
    static LoginScreenState loading() { return {true, {}}; }
};
