// Replays the inputs kept from fuzzing (fuzz/regressions/<target>/ and the
// small corpora in fuzz/corpus/<target>/) through the fuzz targets' entries,
// and checks that each still gives the outcome recorded when it was kept. The
// outcomes live in fuzz/outcomes/<target>.txt, one line an input in name
// order: "<folder>/<input> <outcome>", the folder being regressions or corpus.
// An outcome that differs, an input with none recorded and a recorded input
// that is gone each fail, naming the input; so does a check that the fuzzer
// aborts on. Under the sanitizer build a fault that comes back fails here too.
//
// When a change is meant to change what inputs give, or inputs are added or
// removed, record the outcomes anew and review their diff with the change:
//
//   ZP_RECORD_FUZZ_OUTCOMES=1 ctest --test-dir build -L fuzz
//
// That rewrites the files and fails, so that a run that records checks nothing
// by accident.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fuzz/entries/fuzz_entries.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using fuzz_entries::Outcome;
using fuzz_entries::Want;

namespace {

const fs::path kFuzzDir = ZP_FUZZ_DIR;

// The kept inputs of `target` by their name in the outcomes file.
std::map<std::string, fs::path> keptInputs(const std::string& target) {
    std::map<std::string, fs::path> files;
    for (const char* kind : {"regressions", "corpus"}) {
        const fs::path dir = kFuzzDir / kind / target;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.is_regular_file()) {
                files[std::string(kind) + "/" + entry.path().filename().string()] = entry.path();
            }
        }
    }
    return files;
}

bool recording() {
    const char* value = std::getenv("ZP_RECORD_FUZZ_OUTCOMES");
    return value && std::string(value) == "1";
}

// Written beside the file, then renamed over it: a run cut short leaves the old one.
void record(const fs::path& file, const std::map<std::string, std::string>& outcomes) {
    fs::create_directories(file.parent_path());
    const fs::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        for (const auto& [name, outcome] : outcomes) out << name << ' ' << outcome << '\n';
    }
    fs::rename(partial, file);
}

std::map<std::string, std::string> recorded(const fs::path& file) {
    std::map<std::string, std::string> outcomes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (space == std::string::npos) {
            ADD_FAILURE() << file << ": a line without an outcome: " << line;
            continue;
        }
        outcomes[line.substr(0, space)] = line.substr(space + 1);
    }
    return outcomes;
}

using Entry = std::function<Outcome(std::span<const uint8_t> input, const fs::path& workDir)>;

void replay(const std::string& target, const Entry& run) {
    // Paths here are relative to the build folder under ccache: run from elsewhere,
    // the test would find nothing to check.
    const std::map<std::string, fs::path> inputs = keptInputs(target);
    ASSERT_FALSE(inputs.empty()) << "no kept " << target << " inputs under " << kFuzzDir
                                 << " (run zp_tests from the build folder)";
    const fixtures::TempDir dir;
    std::map<std::string, std::string> outcomes;
    for (const auto& [name, file] : inputs) {
        const Outcome outcome = run(fixtures::fileBytes(file), dir.path());
        EXPECT_TRUE(outcome.passed) << name << " fails the " << target << " fuzzer's check";
        outcomes[name] = outcome.line;
    }

    const fs::path file = kFuzzDir / "outcomes" / (target + ".txt");
    if (recording()) {
        record(file, outcomes);
        FAIL() << "recorded " << outcomes.size() << " outcomes in " << file
               << "; run without ZP_RECORD_FUZZ_OUTCOMES to check them";
    }
    const std::map<std::string, std::string> expected = recorded(file);
    for (const auto& [name, outcome] : outcomes) {
        const auto it = expected.find(name);
        if (it == expected.end()) {
            ADD_FAILURE() << name << " has no recorded outcome in " << file << " (it gives \""
                          << outcome << "\")";
        } else {
            EXPECT_EQ(it->second, outcome) << name << " gives another outcome than recorded";
        }
    }
    for (const auto& [name, outcome] : expected) {
        if (!outcomes.contains(name)) {
            ADD_FAILURE() << name << " has a recorded outcome in " << file
                          << " but the input is gone";
        }
    }
}

}  // namespace

TEST(FuzzRegressions, IssueInputsGiveTheirOutcomes) {
    replay("issue", [](std::span<const uint8_t> input, const fs::path& workDir) {
        return fuzz_entries::runIssue(input, workDir, Want::Outcome);
    });
}

TEST(FuzzRegressions, GifInputsGiveTheirOutcomes) {
    replay("gif", [](std::span<const uint8_t> input, const fs::path&) {
        return fuzz_entries::runGif(input, Want::Outcome);
    });
}

TEST(FuzzRegressions, DrawTextInputsGiveTheirOutcomes) {
    replay("draw_text", [](std::span<const uint8_t> input, const fs::path&) {
        return fuzz_entries::runDrawText(input, Want::Outcome);
    });
}

TEST(FuzzRegressions, ArticleTextInputsGiveTheirOutcomes) {
    replay("article_text", [](std::span<const uint8_t> input, const fs::path&) {
        return fuzz_entries::runArticleText(input, Want::Outcome);
    });
}

TEST(FuzzRegressions, GrepInputsGiveTheirOutcomes) {
    replay("grep", [](std::span<const uint8_t> input, const fs::path&) {
        return fuzz_entries::runGrep(input, Want::Outcome);
    });
}

TEST(FuzzRegressions, ExtractPackInputsGiveTheirOutcomes) {
    replay("extract_pack", [](std::span<const uint8_t> input, const fs::path& workDir) {
        return fuzz_entries::runExtractPack(input, workDir, Want::Outcome);
    });
}

TEST(FuzzRegressions, PackInputsGiveTheirOutcomes) {
    replay("pack", [](std::span<const uint8_t> input, const fs::path& workDir) {
        return fuzz_entries::runPack(input, workDir, Want::Outcome);
    });
}

TEST(FuzzRegressions, ManifestInputsGiveTheirOutcomes) {
    replay("manifest", [](std::span<const uint8_t> input, const fs::path&) {
        return fuzz_entries::runManifest(input, Want::Outcome);
    });
}

TEST(FuzzRegressions, ArchiveInputsGiveTheirOutcomes) {
    replay("archive", [](std::span<const uint8_t> input, const fs::path& workDir) {
        return fuzz_entries::runArchive(input, workDir, Want::Outcome);
    });
}
