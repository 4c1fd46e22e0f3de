#include "SandboxServer.h"

// The history service's report of notifications per category: a fixed
// demo count per category, built-in and custom ones.

void SandboxServer::addReportRoutes()
{
    constexpr bool token = true;
    route("GET", QStringLiteral("/report/count-by-category"), token, [](const SandboxRequest &, const QStringList &) {
        const nlohmann::ordered_json counts = nlohmann::ordered_json::array({
            {{"categoryId", "14"}, {"count", 1284}},  // nurse call
            {{"categoryId", "11"}, {"count", 342}},   // red alarm
            {{"categoryId", "12"}, {"count", 517}},   // yellow alarm
            {{"categoryId", "15"}, {"count", 96}},    // lab report
            {{"categoryId", "19"}, {"count", 12}},    // code blue
            {{"categoryId", "custom-falls"}, {"count", 58}},
            {{"categoryId", "custom-gone"}, {"count", 3}},
        });
        return SandboxResponse::json(counts);
    });
}
