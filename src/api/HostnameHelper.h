#pragma once

#include <QString>

// The host name the user enters for server discovery: a host, optionally
// with a port, and nothing else.
class HostnameHelper
{
public:
    // True for a DNS name, an IPv4 address or a bracketed IPv6 address,
    // optionally followed by ":" and a port from 1 to 65535. False for
    // anything that could change the probe address beyond its host and
    // port: a scheme, user info, path, query, fragment, percent escapes or
    // white space anywhere.
    static bool isValidHost(const QString &text);

    // The host without its port ("example.org:8443" gives "example.org",
    // "[::1]:8443" gives "[::1]"). Only meaningful for a valid host.
    static QString withoutPort(const QString &text);
};
