// Reading the manifest of an issue folder of 100,000 slots, as check and pack
// read it (the depth-bounded parse and the slots taken from it), against
// nlohmann's plain json::parse of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/issue/issue_folder.h"

namespace {

// The manifest as extract writes it: every slot an article with its two
// files, their checksums and its length.
const std::string& manifestText() {
    static const std::string text = [] {
        constexpr int kSlots = 100000;
        IssueFolder folder;
        folder.slots.resize(kSlots);
        for (int i = 0; i < kSlots; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%06d", i);
            FolderSlot& slot = folder.slots[static_cast<size_t>(i)];
            slot.role = SlotRole::Article;
            slot.item = i + 1;
            slot.file = std::string(name) + "-article.txt";
            slot.utf8 = std::string(name) + "-article.utf8.txt";
            slot.length = 4000 + i % 1000;
            slot.fileChecksum = "0123abcd";
            slot.utf8Checksum = "89ef4567";
        }
        return folder.toJson().dump(2) + '\n';
    }();
    return text;
}

void BM_ReadManifest(benchmark::State& state) {
    const std::string& text = manifestText();
    for (auto _ : state) {
        const Result<IssueFolder> read = IssueFolder::parse(text);
        if (!read || read->slots.size() != 100000) {
            state.SkipWithError(read ? "slots were lost" : read.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(read->slots.data());
    }
}
BENCHMARK(BM_ReadManifest)->Unit(benchmark::kMillisecond);

void BM_JsonParseManifest(benchmark::State& state) {
    const std::string& text = manifestText();
    for (auto _ : state) {
        const nlohmann::json value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(&value);
    }
}
BENCHMARK(BM_JsonParseManifest)->Unit(benchmark::kMillisecond);

}  // namespace
