/*
 * Hashes the running test's full name and "#index" to 32 bits and cuts three address octets from
 * it, so a test gets the same address in every run.
 */
#include "support/LoopbackHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace testsupport {

QHostAddress LoopbackHost::forCurrentTest(int index)
{
    std::string name = "no-test";
    if (const auto *info = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(info->test_suite_name()) + "." + info->name();
    name += "#" + std::to_string(index);
    // FNV-1a over the full test name.
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    // The last octet stays within 1 to 254, avoiding 0 and 255.
    const quint32 a = 100 + hash % 100;
    const quint32 b = (hash >> 8) & 0xff;
    const quint32 c = 1 + (hash >> 16) % 254;
    return QHostAddress((127u << 24) | (a << 16) | (b << 8) | c);
}

} // namespace testsupport
