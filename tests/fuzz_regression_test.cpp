// Replays the inputs kept from fuzzing (fuzz/regressions/<target>/ and the
// small corpora in fuzz/corpus/<target>/) through the fuzz targets' entries.
// Under the sanitizer build a fault that comes back fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/entries/fuzz_entries.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFuzzDir = fs::path(__FILE__).parent_path().parent_path() / "fuzz";

std::vector<fs::path> keptInputs(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"regressions", "corpus"}) {
        const fs::path dir = kFuzzDir / kind / target;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    return files;
}

std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(FuzzRegressions, KeptInputsRunCleanThroughTheirTargets) {
    fixtures::TempDir dir;
    for (const fs::path& file : keptInputs("issue")) {
        SCOPED_TRACE(file.string());
        fuzz_entries::runIssue(readAll(file), dir.path());
    }
    for (const fs::path& file : keptInputs("gif")) {
        SCOPED_TRACE(file.string());
        fuzz_entries::runGif(readAll(file));
    }
    for (const fs::path& file : keptInputs("draw_text")) {
        SCOPED_TRACE(file.string());
        fuzz_entries::runDrawText(readAll(file));
    }
    for (const fs::path& file : keptInputs("article_text")) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(fuzz_entries::runArticleText(readAll(file)));
    }
    for (const fs::path& file : keptInputs("extract_pack")) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(fuzz_entries::runExtractPack(readAll(file), dir.path()));
    }
    for (const fs::path& file : keptInputs("pack")) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(fuzz_entries::runPack(readAll(file), dir.path()));
    }
}
