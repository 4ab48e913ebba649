/*
 * Stores the input as a scratch file, scans it under small limits and tests the result against
 * rules that must hold for any input. The verdict is reached before the caller's wish is looked
 * at, so both modes judge alike; only the outcome mode goes on to reduce the members to counts and
 * a hash.
 */
#include <string>
#include <unordered_set>

#include "archives/archive_scan.h"
#include "archives/member_name.h"
#include "fuzz/entries/fnv1a.h"
#include "fuzz/entries/fuzz_entries.h"

namespace fuzz_entries {

namespace {

// Small enough that the fuzzer reaches every bound with inputs of a few KB.
constexpr ArchiveLimits kLimits = {.maxMemberBytes = 1 << 20,
                                   .maxInflatedBytes = 4 << 20,
                                   .maxEntries = 1000,
                                   .maxUnpackedBytes = 16 << 20};

// What scanArchive promises of any file, whatever it holds.
bool keepsItsPromises(const ArchiveScan& scan) {
    if (scan.outcome != ArchiveScan::Outcome::Read && !scan.members.empty()) return false;
    if (static_cast<int64_t>(scan.members.size()) > kLimits.maxEntries) return false;
    std::unordered_set<std::string> names;
    int64_t inflated = 0;
    for (const ArchiveMember& member : scan.members) {
        // A name must already be in its tidied form: tidying it again may not change it.
        if (unsafeMemberNameReason(member.name) || tidyMemberName(member.name) != member.name) {
            return false;
        }
        // insert reports false for a name already in the set, which is how a duplicate shows.
        if (!names.insert(member.name).second) return false;
        // A member listed without bytes has only its name checked and adds nothing to the total.
        if (!member.bytes) continue;
        const auto size = static_cast<int64_t>(member.bytes->size());
        // A negative declared size sets no bound, leaving maxMemberBytes as the only one. With a
        // declared size of 10, 11 bytes fail; with -1 they pass.
        if (!isInflatedMemberName(member.name) || !member.refusal.empty() ||
            size > kLimits.maxMemberBytes || (member.size >= 0 && size > member.size)) {
            return false;
        }
        inflated += size;
    }
    // The total has its own bound: four members of 1 << 20 bytes just reach 4 << 20 and pass, and
    // one byte more fails.
    return inflated <= kLimits.maxInflatedBytes;
}

}  // namespace

Outcome runArchive(std::span<const uint8_t> input, const std::filesystem::path& workDir,
                   Want want) {
    const std::filesystem::path file = workDir / "fuzz.archive";
    writeScratchFile(file, input);
    // The callback accepts whatever name it is given, so no member is left out on its account.
    const ArchiveScan scan = scanArchive(
        file.string(), [](std::string_view) { return true; }, kLimits);
    Outcome outcome{.passed = keepsItsPromises(scan), .line = {}};
    if (want == Want::Checks) return outcome;
    switch (scan.outcome) {
        case ArchiveScan::Outcome::NotAnArchive:
            outcome.line = "not-an-archive";
            return outcome;
        case ArchiveScan::Outcome::Refused:
            // libarchive's own words may change with its version: only ours are told.
            outcome.line = "refused";
            return outcome;
        case ArchiveScan::Outcome::Read:
            break;
    }
    Fnv1a hash;
    int inflated = 0;
    for (const ArchiveMember& member : scan.members) {
        hash.add(member.name);
        // The cast is well defined for negative sizes too: -1 goes in as eight FF bytes.
        hash.add(static_cast<uint64_t>(member.size));
        if (member.bytes) {
            ++inflated;
            hash.add(std::span<const uint8_t>(*member.bytes));
        }
    }
    outcome.line = "read members=" + std::to_string(scan.members.size()) +
                   " inflated=" + std::to_string(inflated) +
                   " warnings=" + std::to_string(scan.warnings.size()) + " hash=" + hash.hex();
    return outcome;
}

}  // namespace fuzz_entries
