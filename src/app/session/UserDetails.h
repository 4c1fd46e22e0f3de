#pragma once

#include <QString>

// The signed-in user: the unique name (the user's identity on the server,
// taken from the access token) and the display name. Both are "" when nobody
// is signed in.
class UserDetails
{
public:
    QString uniqueName;
    QString displayName;

    bool operator==(const UserDetails &other) const = default;
};
