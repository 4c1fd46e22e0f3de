/*
 * Times one notification's JSON in both directions, text to record and record back to text. Both
 * benchmarks start from the same constant text, and the write one first parses it to get its
 * record, so a text that no longer parses breaks both.
 */
#include "api/wire/NotificationRecords.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A notification as the broker delivers it, every key present.
const std::string kNotificationText = R"({"id":"6f1c2a9e-3b7d-4e52-9a61-0c8d5e2f7b43","time":"2024-03-05T08:15:30.123456Z",)"
                                      R"("title":"Nurse call, room 204 bed 2","type":0,"locId":"a3e9b1c7-5d24-4f8a-b6e0-1f2c3d4e5f60",)"
                                      R"("loc":"Ward 2 East, Room 204","locType":4,"currentLocId":"a3e9b1c7-5d24-4f8a-b6e0-1f2c3d4e5f60",)"
                                      R"("name":"Jane Doe","cat":"14","level":1,)"
                                      R"("alert":{"priority":7,"tone":3,"minVol":60,"vibrate":true,"mode":1,"wakeUp":true,"unlock":false}})";

void readMyNotificationDto(benchmark::State& state)
{
    for (auto _ : state) {
        auto record = MyNotificationDto::fromJsonText(kNotificationText);
        if (!record)
            state.SkipWithError("read failed");
        // Counts as a use of the record, so the optimiser cannot drop the parse whose result
        // nothing else needs.
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations());
    // Bytes are those of the input text, read once per iteration, which gives a parse throughput
    // beside the item rate.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kNotificationText.size()));
}
BENCHMARK(readMyNotificationDto);

void writeMyNotificationDto(benchmark::State& state)
{
    // Parsed before the loop, so the timing covers only toJson and dump.
    const auto record = MyNotificationDto::fromJsonText(kNotificationText).value();
    for (auto _ : state) {
        std::string text = WireJson::dump(record.toJson());
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(writeMyNotificationDto);

} // namespace

BENCHMARK_MAIN();
