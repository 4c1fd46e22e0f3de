#pragma once

#include <QString>
#include <QStringList>

// The host name the user enters for server discovery: a host, optionally
// with a scheme and a port, and nothing else.
class HostnameHelper
{
public:
    // True for a DNS name, an IPv4 address or an IPv6 address (in brackets,
    // or without them and then without a port), optionally after "http://"
    // or "https://", optionally followed by ":" and a port from 1 to 65535,
    // and by one "/". False for anything that could change the probe address
    // beyond its scheme, host and port: user info, path, query, fragment,
    // percent escapes or white space anywhere.
    static bool isValidHost(const QString &text);

    // The host alone, as it stands in an address: no scheme, no port, an
    // IPv6 address in brackets ("https://example.org:8443" gives
    // "example.org", "::1" gives "[::1]"). Only meaningful for a valid host.
    static QString hostOnly(const QString &text);

    // The set-up addresses to probe, in order. A bare host gets the four
    // standard ones; a typed scheme or port keeps those of the four that
    // have it, or, when none does, the one address the text names (HTTPS
    // unless "http://" was typed). Empty for text that is not a valid host.
    static QStringList setupCandidates(const QString &text);
};
