#include "tools/support/output_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#ifdef __linux__
#include "tools/support/directory_handle.h"
#elif !defined(_WIN32)
#include <unistd.h>
#endif

#include "common/file_writer.h"

namespace fs = std::filesystem;

namespace {

void reachStep(std::string_view step) {
    if (OutputFolder::testHooks().atStep) OutputFolder::testHooks().atStep(step);
}

std::string notEmpty(std::string_view command) {
    return "not empty; " + std::string(command) +
           " writes into an empty or new folder (--force replaces what it holds)";
}

std::string linkRefused(std::string_view command) {
    return "a symbolic link; " + std::string(command) +
           " writes a folder of its own: name the folder itself";
}

constexpr char kChanged[] = "changed while the command ran; nothing written";

fs::path homeFolder() {
#ifdef _WIN32
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    return home != nullptr && *home != '\0' ? fs::path(home) : fs::path();
}

enum class Reach { Apart, Is, Holds };

// Whether `folder` is `path`, or one of the folders above it as every link on
// the way resolves (a module beside an issue lies in the folder).
Reach reachOf(const fs::path& folder, const fs::path& path) {
    std::error_code ec;
    fs::path at = fs::absolute(path, ec).lexically_normal();
    if (ec) return Reach::Apart;
    if (const fs::path resolved = fs::weakly_canonical(at, ec); !ec) at = resolved;
    for (bool itself = true;; itself = false) {
        if (fs::equivalent(at, folder, ec) && !ec) return itself ? Reach::Is : Reach::Holds;
        const fs::path up = at.parent_path();
        if (up == at || up.empty()) return Reach::Apart;
        at = up;
    }
}

// Why --force may not replace the existing folder `target`, if it may not:
// what it removes would be what the user can least spare, or what the command
// is reading.
std::optional<std::string> forceRefusal(const fs::path& target, std::string_view command,
                                        const std::vector<std::string>& inputs) {
    std::error_code ec;
    if (target.relative_path().empty() || (fs::equivalent(target, target.root_path(), ec) && !ec)) {
        return "the root folder, which --force never replaces";
    }
    if (const fs::path home = homeFolder(); !home.empty()) {
        switch (reachOf(target, home)) {
            case Reach::Is:
                return "the home folder, which --force never replaces";
            case Reach::Holds:
                return "holds the home folder, which --force never replaces";
            case Reach::Apart:
                break;
        }
    }
    for (const std::string& input : inputs) {
        switch (reachOf(target, input)) {
            case Reach::Is:
                return std::string(command) + " reads this folder; --force would remove it";
            case Reach::Holds:
                return "holds " + input + ", which " + std::string(command) +
                       " reads; --force would remove it";
            case Reach::Apart:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace

#ifdef __linux__

// Each step through open folders. The folder written is reached through its
// own descriptor too, so that the command's writes land in it whatever is
// renamed or swapped on its path.
struct OutputFolder::State {
    fs::path target;       // absolute
    fs::path shownAs;      // as the command line gave it
    fs::path stagingPath;  // the folder written, by its name
    fs::path writeAt;      // the same, through its descriptor where /proc shows it
    bool committed = false;
    std::string leftover;

    enum class Way { Create, Fill, Replace } way = Way::Create;
    bool inside = false;  // staged inside the target: a mount point, or another file system
    DirectoryHandle parent;
    DirectoryHandle targetFolder;  // for Fill and Replace
    DirectoryHandle::Identity targetIdentity;
    DirectoryHandle staging;
    std::string name;         // the target's, in its parent
    std::string stagingName;  // in the parent, or in the target when inside

    const DirectoryHandle& stagingParent() const { return inside ? targetFolder : parent; }

    ~State() {
        if (!committed && !stagingName.empty()) (void)removeTree(stagingParent(), stagingName);
    }

    Status commitCreate();
    Status commitFill();
    Status commitReplace();
    Status commitReplaceInside();
    Status stillTheTarget() const;
};

namespace {

// Moves each name from one folder into the other; on a failure, those already
// moved go back and the folders are as they were.
Status moveEach(const DirectoryHandle& from, const std::vector<std::string>& names,
                const DirectoryHandle& to) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (Status s = renameNoReplace(from, names[i], to, names[i]); !s) {
            for (size_t back = 0; back < i; ++back) {
                (void)renameNoReplace(to, names[back], from, names[back]);
            }
            return s;
        }
    }
    return {};
}

// The names in `folder` but `skipped`.
Result<std::vector<std::string>> namesBut(const DirectoryHandle& folder,
                                          const std::vector<std::string>& skipped) {
    Result<std::vector<std::string>> names = folder.names();
    if (!names) return names;
    std::erase_if(*names, [&](const std::string& name) {
        return std::find(skipped.begin(), skipped.end(), name) != skipped.end();
    });
    return names;
}

}  // namespace

Result<OutputFolder> OutputFolder::prepare(const fs::path& target, bool force,
                                           std::string_view command,
                                           const std::vector<std::string>& inputs) {
    auto state = std::make_unique<State>();
    state->shownAs = target.has_filename() ? target : target.parent_path();
    // Absolute, so that "." or "out/" has a name of its own in its parent.
    std::error_code ec;
    fs::path absolute = fs::absolute(target, ec).lexically_normal();
    if (ec) return Error{"cannot create the folder: " + ec.message()};
    if (!absolute.has_filename()) absolute = absolute.parent_path();
    if (!absolute.has_filename()) {  // the root folder, never empty
        return Error{force ? *forceRefusal(absolute, command, inputs) : notEmpty(command)};
    }
    state->target = absolute;
    state->name = absolute.filename().string();
    const fs::path parentPath = absolute.parent_path();

    Result<DirectoryHandle> parent = DirectoryHandle::open(parentPath);
    if (!parent) {
        fs::create_directories(parentPath, ec);
        if (ec) return Error{"cannot create the folder: " + ec.message()};
        parent = DirectoryHandle::open(parentPath);
    }
    if (!parent) return Error{"cannot create the folder: " + parent.error()};
    state->parent = std::move(*parent);

    const Result<DirectoryHandle::Entry> entry = state->parent.entry(state->name);
    if (!entry) return Error{entry.error()};
    using Kind = DirectoryHandle::Entry::Kind;
    switch (entry->kind) {
        case Kind::Missing:
            break;
        case Kind::Link:
            return Error{linkRefused(command)};
        case Kind::Other:
            return Error{"cannot create the folder: " + std::string(std::strerror(ENOTDIR))};
        case Kind::Folder: {
            Result<DirectoryHandle> folder = state->parent.openChild(state->name);
            if (!folder) return Error{folder.error()};
            state->targetFolder = std::move(*folder);
            state->targetIdentity = state->targetFolder.identity();
            if (!(state->targetIdentity == entry->identity)) return Error{kChanged};
            if (force) {
                if (std::optional<std::string> refused = forceRefusal(absolute, command, inputs)) {
                    return Error{*refused};
                }
            }
            const Result<std::vector<std::string>> names = state->targetFolder.names();
            if (!names) return Error{names.error()};
            if (!names->empty() && !force) return Error{notEmpty(command)};
            if (!state->targetFolder.writable()) return Error{std::strerror(errno)};
            state->way = names->empty() ? State::Way::Fill : State::Way::Replace;
            const std::optional<bool> same = testHooks().sameFileSystem;
            state->inside = same ? !*same : state->parent.isMountedChild(state->name);
            break;
        }
    }

    Result<std::string> staging = state->stagingParent().createFresh(state->name);
    if (!staging) return Error{"cannot create the folder: " + staging.error()};
    state->stagingName = std::move(*staging);
    state->stagingPath = (state->inside ? absolute : parentPath) / state->stagingName;
    Result<DirectoryHandle> opened = state->stagingParent().openChild(state->stagingName);
    if (!opened) return Error{"cannot create the folder: " + opened.error()};
    state->staging = std::move(*opened);
    state->writeAt = state->staging.pathThroughDescriptor().value_or(state->stagingPath);
    reachStep("staged");
    return OutputFolder(std::move(state));
}

std::optional<fs::path> OutputFolder::previous() const {
    const State& s = *state_;
    if (s.way != State::Way::Replace) return std::nullopt;
    return s.targetFolder.pathThroughDescriptor().value_or(s.target);
}

Status OutputFolder::commit() {
    State& s = *state_;
    Status done;
    switch (s.way) {
        case State::Way::Create:
            done = s.commitCreate();
            break;
        case State::Way::Fill:
            done = s.commitFill();
            break;
        case State::Way::Replace:
            done = s.inside ? s.commitReplaceInside() : s.commitReplace();
            break;
    }
    return done;
}

// The name still holds the folder that was checked when the command began
// (a mount point cannot be renamed; any other folder can).
Status OutputFolder::State::stillTheTarget() const {
    const Result<DirectoryHandle::Entry> now = parent.entry(name);
    if (!now || now->kind != DirectoryHandle::Entry::Kind::Folder ||
        !(now->identity == targetIdentity)) {
        return Error{kChanged};
    }
    return {};
}

Status OutputFolder::State::commitCreate() {
    reachStep("committing");
    // Never over anything made under the name meanwhile, a link least of all.
    if (Status s = renameNoReplace(parent, stagingName, parent, name); !s) {
        const Result<DirectoryHandle::Entry> now = parent.entry(name);
        if (now && now->kind != DirectoryHandle::Entry::Kind::Missing) return Error{kChanged};
        return s;
    }
    committed = true;
    return {};
}

Status OutputFolder::State::commitFill() {
    // The folder itself stays, with its mode and anyone's working directory
    // in it ("-o ."): only the new files move in, each a rename.
    if (Status s = stillTheTarget(); !s) return s;
    const Result<std::vector<std::string>> there = namesBut(targetFolder, {stagingName});
    if (!there) return Error{there.error()};
    if (!there->empty()) return Error{"no longer empty; nothing written"};
    const Result<std::vector<std::string>> written = staging.names();
    if (!written) return Error{written.error()};
    reachStep("committing");
    // Into the folder that was checked, through its descriptor, wherever its
    // name points by now.
    if (Status s = moveEach(staging, *written, targetFolder); !s) return s;
    committed = true;
    if (Status s = removeEmptyFolder(stagingParent(), stagingName); !s) {
        leftover = s.error() + " (left in " + stagingPath.string() + ")";
    }
    return {};
}

Status OutputFolder::State::commitReplace() {
    if (Status s = stillTheTarget(); !s) return s;
    reachStep("committing");
    // One step where the file system has it: the old folder takes the written
    // one's name, and whatever held the target's name by then is what is
    // removed (a link swapped in is removed, not followed).
    std::string old = stagingName;
    DirectoryHandle aside;
    const bool canExchange = !testHooks().withoutExchange;
    if (!canExchange || !exchangeNames(parent, stagingName, name)) {
        if (canExchange && errno != EINVAL && errno != ENOSYS) {
            return Error{std::strerror(errno)};
        }
        // Else the old folder goes into a folder of our own first, so that
        // what is removed afterwards is only what was the target.
        Result<std::string> made = parent.createFresh(name);
        if (!made) return Error{"cannot put the old folder aside: " + made.error()};
        old = *made;
        Result<DirectoryHandle> opened = parent.openChild(old);
        if (!opened) {
            (void)removeEmptyFolder(parent, old);
            return Error{"cannot put the old folder aside: " + opened.error()};
        }
        aside = std::move(*opened);
        if (Status s = renameNoReplace(parent, name, aside, "old"); !s) {
            (void)removeEmptyFolder(parent, old);
            return Error{"cannot put the old folder aside: " + s.error()};
        }
        if (Status s = renameNoReplace(parent, stagingName, parent, name); !s) {
            (void)renameNoReplace(aside, "old", parent, name);
            (void)removeEmptyFolder(parent, old);
            return s;
        }
    }
    committed = true;
    if (Status s = removeTree(parent, old); !s) {
        leftover = s.error() + " (left in " + (target.parent_path() / old).string() + ")";
    }
    return {};
}

Status OutputFolder::State::commitReplaceInside() {
    // The target cannot be renamed: its old entries move into a folder of our
    // own inside it, the new ones up from the staging folder.
    if (Status s = stillTheTarget(); !s) return s;
    Result<std::string> made = targetFolder.createFresh(name);
    if (!made) return Error{"cannot put the old contents aside: " + made.error()};
    const std::string old = *made;
    Result<DirectoryHandle> aside = targetFolder.openChild(old);
    const Result<std::vector<std::string>> before = namesBut(targetFolder, {stagingName, old});
    const Result<std::vector<std::string>> written = staging.names();
    if (!aside || !before || !written) {
        (void)removeEmptyFolder(targetFolder, old);
        return Error{!aside ? aside.error() : !before ? before.error() : written.error()};
    }
    reachStep("committing");
    if (Status s = moveEach(targetFolder, *before, *aside); !s) {
        (void)removeEmptyFolder(targetFolder, old);
        return Error{"cannot put the old contents aside: " + s.error()};
    }
    if (Status s = moveEach(staging, *written, targetFolder); !s) {
        (void)moveEach(*aside, *before, targetFolder);
        (void)removeEmptyFolder(targetFolder, old);
        return s;
    }
    committed = true;
    (void)removeEmptyFolder(targetFolder, stagingName);
    if (Status s = removeTree(targetFolder, old); !s) {
        leftover = s.error() + " (left in " + (target / old).string() + ")";
    }
    return {};
}

#else

// Elsewhere by paths: the staging folder beside the target, renamed into its
// place.
struct OutputFolder::State {
    fs::path target;       // absolute, as renamed
    fs::path shownAs;      // as the command line gave it
    fs::path stagingPath;  // the folder written
    fs::path writeAt;      // the same
    bool committed = false;
    std::string leftover;

    bool replacing = false;     // the target holds files and is put aside on commit
    bool fillingEmpty = false;  // the target is an empty folder: the files move into it

    ~State() {
        if (stagingPath.empty() || committed) return;
        std::error_code ignored;
        fs::remove_all(stagingPath, ignored);
    }

    Status fillEmptyTarget();
};

namespace {

// A new folder beside `target` that nobody else made: creating a directory
// fails for a name that is taken, which only means another try.
Result<fs::path> freshSibling(const fs::path& target) {
    std::error_code ec;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = temporarySibling(target, randomLetters(6));
        if (fs::create_directory(name, ec)) return name;
        if (ec) return Error{ec.message()};
    }
    return Error{std::strerror(EEXIST)};
}

// A folder the user may not write to is one they did not mean to be replaced.
bool writable(const fs::path& folder) {
#ifdef _WIN32
    (void)folder;
    return true;
#else
    return ::access(folder.c_str(), W_OK) == 0;
#endif
}

}  // namespace

Result<OutputFolder> OutputFolder::prepare(const fs::path& target, bool force,
                                           std::string_view command,
                                           const std::vector<std::string>& inputs) {
    auto state = std::make_unique<State>();
    state->shownAs = target.has_filename() ? target : target.parent_path();
    // Absolute, so that "." or "out/" has a name of its own to put aside.
    std::error_code ec;
    fs::path absolute = fs::absolute(target, ec).lexically_normal();
    if (ec) return Error{"cannot create the folder: " + ec.message()};
    if (!absolute.has_filename()) absolute = absolute.parent_path();
    state->target = absolute;

    const fs::file_status status = fs::symlink_status(absolute, ec);
    if (status.type() == fs::file_type::not_found) {
        fs::create_directories(absolute.parent_path(), ec);
        if (ec) return Error{"cannot create the folder: " + ec.message()};
    } else if (ec) {
        return Error{ec.message()};
    } else if (fs::is_symlink(status)) {
        return Error{linkRefused(command)};
    } else if (!fs::is_directory(status)) {
        return Error{"cannot create the folder: " + std::string(std::strerror(ENOTDIR))};
    } else {
        if (force) {
            if (std::optional<std::string> refused = forceRefusal(absolute, command, inputs)) {
                return Error{*refused};
            }
        }
        const bool empty = fs::is_empty(absolute, ec);
        if (ec) return Error{ec.message()};
        if (!empty && !force) return Error{notEmpty(command)};
        if (!writable(absolute)) return Error{std::strerror(errno)};
        state->replacing = !empty;
        state->fillingEmpty = empty;
    }
    Result<fs::path> staging = freshSibling(absolute);
    if (!staging) return Error{"cannot create the folder: " + staging.error()};
    state->stagingPath = std::move(*staging);
    state->writeAt = state->stagingPath;
    reachStep("staged");
    return OutputFolder(std::move(state));
}

std::optional<fs::path> OutputFolder::previous() const {
    if (!state_->replacing) return std::nullopt;
    return state_->target;
}

Status OutputFolder::commit() {
    State& s = *state_;
    std::error_code ec;
    if (s.fillingEmpty) return s.fillEmptyTarget();
    reachStep("committing");
    if (!s.replacing) {
        fs::rename(s.stagingPath, s.target, ec);
        if (ec) return Error{ec.message()};
        s.committed = true;
        return {};
    }
    // The old folder goes into a folder of our own first, so that what is
    // removed afterwards is only what was the target.
    Result<fs::path> aside = freshSibling(s.target);
    if (!aside) return Error{"cannot put the old folder aside: " + aside.error()};
    const fs::path old = *aside / "old";
    fs::rename(s.target, old, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(*aside, ignored);
        return Error{"cannot put the old folder aside: " + ec.message()};
    }
    fs::rename(s.stagingPath, s.target, ec);
    if (ec) {
        std::error_code ignored;
        fs::rename(old, s.target, ignored);
        fs::remove(*aside, ignored);
        return Error{ec.message()};
    }
    s.committed = true;
    // remove_all takes a link itself away, never what it points to.
    fs::remove_all(*aside, ec);
    if (ec) s.leftover = ec.message() + " (left in " + aside->string() + ")";
    return {};
}

Status OutputFolder::State::fillEmptyTarget() {
    // The folder itself stays, with its mode and anyone's working directory
    // in it ("-o ."): only the new files move in, each a rename.
    std::error_code ec;
    if (!fs::is_empty(target, ec) || ec) {
        return Error{ec ? ec.message() : "no longer empty; nothing written"};
    }
    reachStep("committing");
    std::vector<fs::path> moved;
    for (const fs::directory_entry& entry : fs::directory_iterator(stagingPath, ec)) {
        const fs::path to = target / entry.path().filename();
        fs::rename(entry.path(), to, ec);
        if (ec) break;
        moved.push_back(to);
    }
    if (ec) {
        std::error_code ignored;
        for (const fs::path& file : moved) {
            fs::rename(file, stagingPath / file.filename(), ignored);
        }
        return Error{ec.message()};
    }
    committed = true;
    fs::remove(stagingPath, ec);
    return {};
}

#endif

OutputFolder::TestHooks& OutputFolder::testHooks() {
    static TestHooks hooks;
    return hooks;
}

OutputFolder::OutputFolder(std::unique_ptr<State> state) : state_(std::move(state)) {}
OutputFolder::OutputFolder(OutputFolder&& other) noexcept = default;
OutputFolder::~OutputFolder() = default;

const fs::path& OutputFolder::path() const { return state_->writeAt; }
const std::string& OutputFolder::leftover() const { return state_->leftover; }

std::string OutputFolder::shown(std::string message) const {
    const std::string to = state_->shownAs.string();
    for (const fs::path& written : {state_->writeAt, state_->stagingPath}) {
        const std::string from = written.string();
        for (size_t at = message.find(from); !from.empty() && at != std::string::npos;
             at = message.find(from, at + to.size())) {
            message.replace(at, from.size(), to);
        }
    }
    return message;
}
