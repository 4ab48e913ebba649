/*
 * Turns an issue folder into an image in memory and checks that image against the manifest it came
 * from. Each slot's file becomes bytes through readPair or a codec, and problems with files are
 * gathered over the slots before the work stops. Only a complete set of slots is written and
 * opened as an Archive, from which ManifestChecker and checkCodePage compare what the reader would
 * find with what the manifest says. checkIssue comes last, since it takes the archive over. These
 * checks report into a list of their own, where each finding is given its file before it joins the
 * caller's report.
 */
#include "tools/checks/folder_check.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <system_error>

#include "common/code_page_table.h"
#include "common/slot_map.h"
#include "magazine/archive.h"
#include "magazine/code_page_guess.h"
#include "magazine/issue_writer.h"
#include "magazine/slot_role.h"
#include "tools/issue/codecs/slot_codec.h"
#include "tools/issue/codecs/text_codec.h"
#include "tools/issue/dos_stub.h"
#include "tools/issue/extracted_text.h"

namespace fs = std::filesystem;

namespace {

// The role the reader gives each fixed slot; the spare has none of its own.
std::optional<SlotRole> fixedRole(int64_t slot) {
    switch (slot) {
        case slot_map::kBackground:
            return SlotRole::Background;
        case slot_map::kBackgroundPalette:
            return SlotRole::BackgroundPalette;
        case slot_map::kFont:
            return SlotRole::Font;
        case slot_map::kContents:
            return SlotRole::Contents;
        case slot_map::kTitle:
            return SlotRole::Title;
        default:
            return std::nullopt;
    }
}

// Inverts fixedRole by trying the slots in turn, so the pairing is written down once. A slot
// without a fixed role gives nullopt, which equals no role. The search ends at kTitle: a fixed
// slot numbered above it would not be found.
std::optional<int64_t> fixedSlotOf(SlotRole role) {
    for (int64_t slot = 0; slot <= slot_map::kTitle; ++slot) {
        if (fixedRole(slot) == role) return slot;
    }
    return std::nullopt;
}

std::string quoted(SlotRole role) {
    std::string text(1, '"');
    text += roleName(role);
    text += '"';
    return text;
}

// Compares the manifest's roles and items with those the reader would derive from the built
// archive. The archive is consulted in the constructor only, while manifest and report are held by
// reference and must outlive the checker. The archive has to be built from this same manifest,
// since both are indexed by slot number.
class ManifestChecker {
  public:
    ManifestChecker(const IssueFolder& manifest, const Archive& archive, CheckReport& report)
        : manifest_(manifest),
          roles_(assignSlotRoles(archive)),
          titlePicture_(archive.findTitlePictureSlot()),
          report_(report) {}

    void run() {
        for (size_t i = 0; i < manifest_.slots.size(); ++i) {
            const auto slot = static_cast<int64_t>(i);
            const FolderSlot& entry = manifest_.slots[i];
            // fixedPositions returns true only for slots whose role may vary; the others are fully
            // judged there.
            if (!fixedPositions(slot, entry)) continue;
            titlePicture(slot, entry);
            items(slot, entry);
        }
    }

  private:
    void add(Severity severity, const char* code, int64_t slot, std::string message) {
        report_.add({severity, code, slot, 0, 0, {}, std::move(message)});
    }

    // Roles that the reader ties to one slot; false when the slot's role is off.
    bool fixedPositions(int64_t slot, const FolderSlot& entry) {
        const std::optional<int64_t> home = fixedSlotOf(entry.role);
        // Catches a fixed role in a foreign slot, for example the font's role on an article's
        // slot. A role without a home of its own, such as an article's, passes on.
        if (home && *home != slot) {
            add(Severity::Error, "role-wrong-slot", slot,
                "the manifest gives this slot the role " + quoted(entry.role) +
                    ", which the reader reads from slot " + std::to_string(*home) + " only");
            return false;
        }
        if (entry.role == SlotRole::Spare && slot != slot_map::kSpare) {
            add(Severity::Error, "role-wrong-slot", slot,
                "the role \"spare\" belongs to slot 2 only");
            return false;
        }
        const std::optional<SlotRole> expected = fixedRole(slot);
        if (!expected) return true;
        if (!entry.hasRole) {
            add(Severity::Warning, "no-role", slot,
                "the manifest gives no role: the reader reads this slot as the " +
                    std::string(roleName(*expected)) + "; say \"role\": " + quoted(*expected));
        } else if (entry.role != *expected) {
            add(Severity::Error, "role-wrong-slot", slot,
                "the reader reads slot " + std::to_string(slot) + " as the " +
                    std::string(roleName(*expected)) + ", but the manifest gives it the role " +
                    quoted(entry.role));
        }
        // False even when the role fits: a slot with a fixed role has no title picture or item
        // rules left to check.
        return false;
    }

    // Judges both directions: a role the manifest claims against the slot the archive search
    // found, and the found slot against the role the manifest gives it. A titlePicture_ of 0 means
    // the search found none.
    void titlePicture(int64_t slot, const FolderSlot& entry) {
        if (entry.role == SlotRole::TitlePicture && slot != titlePicture_) {
            add(Severity::Error, "role-wrong-slot", slot,
                titlePicture_ == 0
                    ? std::string("the reader finds no title picture: it takes the first slot "
                                  "from 2 on that holds a 640x480 picture")
                    : "the reader takes slot " + std::to_string(titlePicture_) +
                          " as the title picture, the first from 2 on that holds a 640x480 "
                          "picture");
        }
        // With the title picture in slot 7, only slot 8 may be its palette. The test for 0 is
        // needed because 0 + 1 would otherwise count as a palette slot.
        if (entry.role == SlotRole::TitlePalette &&
            (titlePicture_ == 0 || slot != titlePicture_ + 1)) {
            add(Severity::Error, "role-wrong-slot", slot,
                "the title picture's palette is the slot right after the title picture (" +
                    (titlePicture_ == 0 ? std::string("there is none")
                                        : "slot " + std::to_string(titlePicture_ + 1)) +
                    ")");
        }
        if (slot == titlePicture_ && entry.role != SlotRole::TitlePicture) {
            add(Severity::Error, "role-wrong-slot", slot,
                "the reader takes this slot as the title picture (the first from 2 on that "
                "holds a 640x480 picture), but the manifest gives it the role " +
                    quoted(entry.role));
        }
    }

    void items(int64_t slot, const FolderSlot& entry) {
        const SlotRoleInfo& reader = roles_[static_cast<size_t>(slot)];
        const bool article = entry.role == SlotRole::Article;
        const bool gif = entry.role == SlotRole::Gif;
        // The one item number that can open this slot: slot 7 is opened by item 7 as an article
        // and by item 507 as a GIF picture.
        const int64_t ownItem = gif ? slot + slot_map::kLastArticleItem : slot;
        if ((article || gif) && entry.file.empty()) {
            add(Severity::Error, "no-file", slot,
                "an " + std::string(article ? "article" : "GIF picture") +
                    " slot without \"file\" is empty: its item opens nothing");
        }
        if (article || gif) {
            // Item 0 stands for no item in the manifest and earns only a warning; a wrong number
            // is an error, since it cannot open this slot.
            if (entry.item == 0) {
                add(Severity::Warning, "no-item", slot,
                    "the manifest gives no \"item\"; the contents line that opens this slot "
                    "carries item " +
                        std::to_string(ownItem) + " at column 41");
            } else if (entry.item != ownItem) {
                add(Severity::Error, "item-wrong-slot", slot,
                    "item " + std::to_string(entry.item) + " cannot open slot " +
                        std::to_string(slot) + ": " +
                        (article ? "an article's item number is its slot number, "
                                 : "a GIF picture's item number is 500 plus its slot number, ") +
                        std::to_string(ownItem));
            }
        }
        const bool readerArticle = reader.role == SlotRole::Article;
        const bool readerGif = reader.role == SlotRole::Gif;
        // From here the manifest is held against the contents list, with at most one finding per
        // slot from this chain. A clash of kinds comes first; then a role that no contents line
        // backs, an item whose slot has another role or none, and last a GIF file without a role.
        if ((article && readerGif) || (gif && readerArticle)) {
            add(Severity::Error, "role-mismatch", slot,
                "the manifest says " + quoted(entry.role) + ", but contents item " +
                    std::to_string(reader.item) + " opens this slot as " +
                    (readerGif ? "a GIF picture" : "an article"));
        } else if ((article || gif) && !readerArticle && !readerGif && !entry.file.empty()) {
            add(Severity::Warning, "not-in-contents", slot,
                "no contents line carries item " + std::to_string(ownItem) +
                    " at column 41: the reader never opens this slot");
        } else if ((readerArticle || readerGif) && !article && !gif) {
            add(Severity::Warning, "no-role", slot,
                "contents item " + std::to_string(reader.item) +
                    " opens this slot; say \"role\": " + quoted(reader.role) +
                    ", \"item\": " + std::to_string(reader.item));
        } else if (!entry.hasRole && entry.file.ends_with(".gif")) {
            add(Severity::Warning, "not-in-contents", slot,
                "a GIF that no contents item names: the reader never shows it");
        }
    }

    const IssueFolder& manifest_;
    std::vector<SlotRoleInfo> roles_;
    int64_t titlePicture_;
    CheckReport& report_;
};

// The slot's bytes from the two files extract wrote for a text (see
// ExtractedText). `named` becomes the file a problem is told of, and `code`
// the finding's code: "cannot-store" for characters of an edited copy that
// the code page lacks, "both-edited" when pack cannot know which edit to take.
Result<Bytes> readPair(const fs::path& folder, const FolderSlot& slot, const ImportContext& context,
                       fs::path& named, const char*& code, std::vector<TextProblem>& problems) {
    Result<ExtractedText> pair =
        ExtractedText::read(folder, slot, context.codePage, context.limit, named);
    if (!pair) return Error{pair.error()};
    // Past this point a problem is told of the copy, as that is the text encoded below; stored
    // bytes are returned unchanged.
    named = pair->copyPath();
    switch (pair->take()) {
        case ExtractedText::Take::Stored:
            return std::move(pair->bytes());
        case ExtractedText::Take::Copy:
            break;
        case ExtractedText::Take::BothEdited:
        case ExtractedText::Take::Unknown:
            code = "both-edited";
            return Error{"both " + pair->storedPath().string() + " and " +
                         pair->copyPath().string() +
                         (pair->take() == ExtractedText::Take::BothEdited
                              ? " were edited; keep one"
                              : " differ, and the manifest does not say which was edited (it "
                                "records no checksums); keep one")};
    }
    EncodedText text = encodeText(pair->bytes(), context.codePage, context.translit);
    if (text.problems.empty()) return std::move(text.bytes);
    code = "cannot-store";
    problems = std::move(text.problems);
    if (text.unlisted > 0) {
        problems.push_back({0, 0, "... and " + std::to_string(text.unlisted) + " more like these"});
    }
    // The caller reports the entries of `problems` one by one; this message only marks the result
    // as failed, and front() exists because the list was found non-empty above.
    return Error{problems.front().message};
}

// The guess leaves cp437 only on clear evidence; choosing cp437 itself, it is
// as clear when its evidence leads the others by about the same margin.
constexpr double kClearCp437Score = 0.7;

// A manifest that names one code page over a font drawn in another: pack stores
// the texts in the named one, and the reader draws them in the font's.
void checkCodePage(const IssueFolder& manifest, const Archive& archive, CheckReport& report) {
    if (!CodePageTable::known(manifest.codepage)) return;  // raw: bytes as they are
    const CodePageGuess guess = CodePageGuess::of(archive);
    if (guess.name == manifest.codepage) return;
    // A cp437 guess of 0.65 is dropped and one of 0.75 is reported; a guess of another page is
    // reported at any score.
    if (guess.name == "cp437" && guess.score < kClearCp437Score) return;
    char score[16];
    std::snprintf(score, sizeof score, "%.2f", guess.score);
    report.add({Severity::Warning,
                "codepage-mismatch",
                -1,
                0,
                0,
                {},
                "\"codepage\" is " + manifest.codepage + ", but the font and texts show " +
                    guess.name + " (score " + score + "): the texts are stored in " +
                    manifest.codepage + " and drawn as " + guess.name + " shows them"});
}

}  // namespace

std::string packProblem(const Finding& f, const FolderBuild& build) {
    if (f.code == "both-edited") return "slot " + std::to_string(f.slot) + ": " + f.message;
    std::string text = f.file + ": ";
    if (f.line > 0) text += "line " + std::to_string(f.line) + ": ";
    std::string where;
    if (f.column > 0) where += "column " + std::to_string(f.column) + ", ";
    // A finding may carry slot -1 or come from a folder whose manifest did not load, so both are
    // tested before the role is looked up.
    if (f.slot >= 0 && build.manifest &&
        static_cast<size_t>(f.slot) < build.manifest->slots.size()) {
        where += "slot " + std::to_string(f.slot) + ", " +
                 std::string(roleName(build.manifest->slots[static_cast<size_t>(f.slot)].role));
    }
    text += f.message;
    // Nothing to add for a file outside the slots (the DOS program).
    if (!where.empty()) text += " (" + where + ")";
    return text;
}

// Works in three stages: load the manifest, read the files, then write and check the image. Each
// early return leaves `built` false and the image empty, with the reason in the report.
FolderBuild buildAndCheckFolder(const fs::path& folder, bool translit, CheckReport& report) {
    FolderBuild build;
    const Result<IssueFolder> loaded = IssueFolder::load(folder);
    if (!loaded) {
        report.add({Severity::Error, "bad-manifest", -1, 0, 0, {}, loaded.error()});
        return build;
    }
    build.manifest = *loaded;
    const IssueFolder& manifest = *build.manifest;
    // A manifest whose code page has no table, as with raw bytes, leaves this empty, and the
    // codecs then get a null code page.
    std::optional<CodePageTable> table = CodePageTable::named(manifest.codepage);
    if (table) table = table->withRedrawn(manifest.redrawn);

    Bytes program = dosStub();
    if (!manifest.stub.empty()) {
        const Result<fs::path> inside = pathInside(folder, manifest.stub);
        Result<Bytes> stub = inside ? readFile(*inside) : Result<Bytes>(Error{inside.error()});
        if (!stub) {
            report.add({Severity::Error, "cannot-pack", -1, 0, 0, (folder / manifest.stub).string(),
                        stub.error() + " (the DOS program)"});
            return build;
        }
        program = std::move(*stub);
    }

    std::vector<Bytes> slots;
    // Counts what the image holds besides slot data: the program, and eight bytes for each slot
    // plus eight more. Ten slots thus add 88 bytes.
    uint64_t total = program.size() + 8 * (manifest.slots.size() + 1);
    bool readable = true;
    for (size_t i = 0; i < manifest.slots.size(); ++i) {
        const FolderSlot& slot = manifest.slots[i];
        Bytes bytes;
        if (!slot.file.empty()) {
            const fs::path path = folder / slot.file;
            std::vector<TextProblem> problems;
            // The room left for this file. Capping total first keeps the unsigned subtraction from
            // wrapping round once total has passed the limit; the room is then 0.
            const uint64_t room = kMaxInputBytes - std::min<uint64_t>(total, kMaxInputBytes);
            const ImportContext context{table ? &*table : nullptr, translit, &problems, room};
            fs::path named = path;  // the file a problem is told of
            const char* code = "cannot-pack";
            Result<Bytes> read = Error{""};
            if (ExtractedText::isPair(slot)) {
                read = readPair(folder, slot, context, named, code, problems);
            } else if (const Result<fs::path> inside = pathInside(folder, slot.file); !inside) {
                read = Error{inside.error()};
            } else {
                const Result<const SlotCodec*> codec =
                    importerFor(path.filename().string(), slot.role);
                read = codec ? (*codec)->importSlot(path, slot.role, context)
                             : Result<Bytes>(Error{codec.error()});
            }
            if (!read) {
                readable = false;
                // A file that serves two slots (picture and palette) is named once.
                const bool told =
                    std::any_of(report.findings.begin(), report.findings.end(),
                                [&](const Finding& f) { return f.file == named.string(); });
                if (told) continue;
                // A failure without a text position still needs one entry, so the read error
                // becomes it; a text with several bad characters gives a finding for each entry.
                if (problems.empty()) problems.push_back({0, 0, read.error()});
                for (const TextProblem& p : problems) {
                    report.add({Severity::Error, code, static_cast<int64_t>(i), p.line, p.column,
                                named.string(), p.message});
                }
                // No bytes are pushed for a failed slot, so `slots` no longer lines up with the
                // manifest; the test of `readable` below keeps such a list from being written.
                continue;
            }
            bytes = std::move(*read);
        }
        total += bytes.size();
        slots.push_back(std::move(bytes));
    }
    if (!readable) return build;
    // The reader addresses the issue with signed 32-bit offsets.
    if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        report.add({Severity::Error, "cannot-pack", -1, 0, 0, folder.string(),
                    "the issue would be larger than 2 GiB"});
        return build;
    }
    build.image = writeIssue(program, slots);
    std::vector<Bytes>().swap(slots);  // the image holds them now
    build.built = true;

    // Separate from `report` because the loop below sets a path on each finding and checkIssue
    // sorts the list it is given; entries the caller already had stay as they are.
    CheckReport found;
    // One copy of the image serves both checks: an issue of a gigabyte or two
    // is held twice at most (the image and this copy).
    auto archive = std::make_unique<Archive>(std::make_unique<Ripper>(build.image));
    ManifestChecker(manifest, *archive, found).run();
    checkCodePage(manifest, *archive, found);
    // Last, because the move leaves `archive` null and the two checks before it still read it.
    checkIssue(std::move(archive), found);
    for (Finding& f : found.findings) {
        // A finding of slot -1, or of a slot without a file, is told of the manifest instead.
        const bool listed = f.slot >= 0 && static_cast<size_t>(f.slot) < manifest.slots.size();
        const std::string file = listed ? manifest.slots[static_cast<size_t>(f.slot)].file : "";
        f.file = (folder / (file.empty() ? IssueFolder::kManifest : file)).string();
        report.add(std::move(f));
    }
    return build;
}
