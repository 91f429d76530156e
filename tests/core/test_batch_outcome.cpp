// Each file's outcome as the rename batch tells it, against real folders:
// the command line counts and words these, the window asks after them.

#include "BatchOutcome.h"
#include "RenameBatch.h"
#include "ScriptedBatchUi.h"
#include "TempDir.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tamvolo;
using tamvolo::test::ScopedChdir;
using tamvolo::test::TempDir;

namespace tamvolo {
// Prints a result by name in failed expectations. The words are indexed by the enum's value, so
// they must stay in TFileResult's order.
std::ostream& operator<<(std::ostream& os, TFileResult result) {
    static const char* const words[] = {"Renamed", "Unchanged", "Gone", "Failed", "NotTried"};
    return os << words[int(result)];
}
} // namespace tamvolo

namespace {

// One FileDone call reduced to plain values, so that a whole vector compares against the expected
// list through the defaulted ==.
struct Told {
    std::string name;
    std::string newName;
    TFileResult result;
    int error;
    bool operator==(const Told&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Told& t) {
    return os << "{" << t.name << " -> " << t.newName << ", " << t.result << ", errno " << t.error
              << "}";
}

// Records every outcome, in the order told, and stops where it is told to.
class OutcomeUi : public tamvolo::test::ScriptedBatchUi {
public:
    std::vector<Told> told;
    std::vector<std::size_t> positions;
    bool stopAtFailure = false;

    // Answers without a dialog: a failure stops or goes on as stopAtFailure says, and anything
    // else goes on. None of these cases leaves a file under another name, so LeftAs must stay
    // empty.
    TAfterFile FileDone(const TFileOutcome& o) override {
        told.push_back({std::string(o.Name), std::string(o.NewName), o.Result, o.Error});
        positions.push_back(o.Position);
        EXPECT_TRUE(o.LeftAs.empty());
        if (o.Result == TFileResult::Failed)
            return stopAtFailure ? TAfterFile::Stop : TAfterFile::GoOn;
        return TAfterFile::GoOn;
    }
};

// What the batch's end says, to hold against the outcomes told.
class EndRecorder : public TRenameObserver {
public:
    // What Ended received, checked below against the same counts derived from the outcomes told.
    std::size_t tried = 0, renamed = 0;
    std::vector<std::uint64_t> notRenamed;
    bool Planned(const TRenameInputs&, int, const TPlan&, std::string&) override { return true; }
    void Ended(std::size_t t, std::size_t r, const std::vector<std::uint64_t>& n) override {
        tried = t;
        renamed = r;
        notRenamed = n;
    }
};

using R = TFileResult;

TEST(BatchOutcome, EachFileIsToldHowItEnded) {
    // In the first case b2 is listed but lacks the find prefix, so no outcome is told for it, and
    // its presence makes the rename of a2 to b2 fail with EEXIST. The NUL case swaps "a" for the
    // two bytes b and NUL, which gives the three-byte new name b, NUL, 1.
    struct Case {
        const char* what;
        std::vector<std::string> files; // listed, made in the folder
        std::string find, replace;
        std::function<void(const TempDir&)> afterListing = nullptr;
        bool stopAtFailure = false;
        int cancelBefore = -1; // none
        std::vector<Told> expected;
        std::vector<std::string> after; // the folder's names at the end
    } cases[] = {
        {.what = "renamed, a taken name, a vanished file, a file turned folder",
         .files = {"a1", "a2", "a3", "a4", "b2"},
         .find = "a",
         .replace = "b",
         .afterListing =
             [](const TempDir& d) {
                 ::unlink((d / "a3").c_str());
                 ::unlink((d / "a4").c_str());
                 // a4 comes back as a folder after listing. Like the missing a3 it is told Gone,
                 // and the folder stays under its old name.
                 d.mkdir("a4");
             },
         .expected = {{"a1", "b1", R::Renamed, 0},
                      {"a2", "b2", R::Failed, EEXIST},
                      {"a3", "b3", R::Gone, 0},
                      {"a4", "b4", R::Gone, 0}},
         .after = {"a2", "a4", "b1", "b2"}},
        {.what = "a name kept, and a kept name gone",
         .files = {"x1", "x2"},
         .find = "x",
         .replace = "x",
         .afterListing = [](const TempDir& d) { ::unlink((d / "x2").c_str()); },
         .expected = {{"x1", "x1", R::Unchanged, 0}, {"x2", "x2", R::Gone, 0}},
         .after = {"x1"}},
        {.what = "a new name in a folder that does not exist",
         .files = {"a1"},
         .find = "a",
         .replace = "none/",
         .expected = {{"a1", "none/1", R::Failed, ENOENT}},
         .after = {"a1"}},
        {.what = "a stop after a failure leaves the rest not tried",
         .files = {"a1", "a2", "a3", "b2"},
         .find = "a",
         .replace = "b",
         .stopAtFailure = true,
         .expected = {{"a1", "b1", R::Renamed, 0},
                      {"a2", "b2", R::Failed, EEXIST},
                      {"a3", "b3", R::NotTried, 0}},
         .after = {"a2", "a3", "b1", "b2"}},
        {.what = "a cancel before a file leaves it and the rest not tried",
         .files = {"a1", "a2", "a3"},
         .find = "a",
         .replace = "b",
         .cancelBefore = 1,
         .expected = {{"a1", "b1", R::Renamed, 0},
                      {"a2", "b2", R::NotTried, 0},
                      {"a3", "b3", R::NotTried, 0}},
         .after = {"a2", "a3", "b1"}},
        {.what = "a NUL byte in the new name is refused as invalid",
         .files = {"a1"},
         .find = "a",
         .replace = std::string("b\0", 2),
         .expected = {{"a1",
                       std::string("b\0"
                                   "1",
                                   3),
                       R::Failed, EINVAL}},
         .after = {"a1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The batch runs with the process inside the folder it renames.
        ScopedChdir here(dir.path());
        TRenameInputs in;
        for (const std::string& f : c.files) {
            // Every file is listed as an item, including those without the find prefix.
            dir.write(f);
            in.Items.push_back(f);
        }
        in.Directory = dir.path();
        in.FindPrefix = c.find;
        in.ReplacePrefix = c.replace;
        // Runs after the list is taken, so the batch meets a folder that no longer matches it.
        if (c.afterListing)
            c.afterListing(dir);
        OutcomeUi ui;
        ui.stopAtFailure = c.stopAtFailure;
        // ScriptedBatchUi::Progress answers false when the number of files done equals
        // cancelBefore. With 1, the cancel comes before the second file, and both remaining files
        // are NotTried.
        ui.cancelBefore = c.cancelBefore;
        EndRecorder end;
        TRenameBatch batch(ui);
        batch.Observer = &end;
        batch.RenameFiles(in);

        EXPECT_EQ(ui.told, c.expected);
        EXPECT_EQ(dir.names(), c.after);
        // A question would mean that the error dialog was asked for, which OutcomeUi never does.
        EXPECT_TRUE(ui.questions.empty()) << "the UI answered for itself";
        // The end the journal keeps agrees with what was told file by file.
        std::size_t tried = 0, renamed = 0;
        // The end is derived from the outcomes told. NotTried files count in none of the three;
        // every other result short of Renamed, Unchanged and Gone included, is a not-renamed
        // position. The first case gives tried 4, renamed 1 and notRenamed {1, 2, 3}.
        std::vector<std::uint64_t> notRenamed;
        for (std::size_t i = 0; i < ui.told.size(); ++i) {
            // Positions run 0, 1, 2 in the order told, so i is also each file's position in the
            // batch.
            EXPECT_EQ(ui.positions[i], i);
            if (ui.told[i].result == R::NotTried)
                continue;
            ++tried;
            if (ui.told[i].result == R::Renamed)
                ++renamed;
            else
                notRenamed.push_back(i);
        }
        EXPECT_EQ(end.tried, tried);
        EXPECT_EQ(end.renamed, renamed);
        EXPECT_EQ(end.notRenamed, notRenamed);
    }
}

// The window's UI keeps its error dialog: the default answer to a failure
// is to ask, and a renamed file goes on without a question.
TEST(BatchOutcome, TheDefaultAsksAfterAFailureOrAFileLeftAside) {
    // The base UI's own FileDone, without OutcomeUi's override.
    tamvolo::test::ScriptedBatchUi ui;
    TFileOutcome o;
    o.Result = R::Renamed;
    EXPECT_EQ(ui.FileDone(o), TAfterFile::GoOn);
    // A renamed file left aside under another name asks, as a failure does.
    o.LeftAs = ".tamvolo-1";
    EXPECT_EQ(ui.FileDone(o), TAfterFile::Ask);
    o.LeftAs.clear();
    // Results that are neither a failure nor left aside go on; << r names any result that asks.
    for (R r : {R::Unchanged, R::Gone, R::NotTried}) {
        o.Result = r;
        EXPECT_EQ(ui.FileDone(o), TAfterFile::GoOn) << r;
    }
    o.Result = R::Failed;
    EXPECT_EQ(ui.FileDone(o), TAfterFile::Ask);
}

// Finds no folder or entry and calls every folder writable. It answers only with the protection
// mark and the impossibility reason that each case sets, so ExplainFailure's cause rests on those
// two and the errno.
class ProtectingLookup : public TPathLookup {
public:
    TProtection protection = TProtection::None;
    std::string impossible;
    std::optional<TFolderId> FolderAt(const std::string&) const override { return std::nullopt; }
    bool EntryAt(const std::string&) const override { return false; }
    bool FolderWritable(const std::string&) const override { return true; }
    std::string RenameImpossibleReason() const override { return impossible; }
    TProtection FileProtection(const std::string&) const override { return protection; }
};

TEST(BatchOutcome, AFailureIsExplainedByItsTrueCause) {
    using P = TPathLookup::TProtection;
    // A cause other than System appears only where the errno fits: EPERM with an immutable mark,
    // EACCES in a sticky folder, and EOPNOTSUPP with a reason that no safe rename exists. Every
    // other pairing in the table falls back to System.
    struct Case {
        const char* what;
        int error;
        P protection;
        const char* impossible = "";
        TFailureCause cause;
        const char* reason = "";
    } cases[] = {
        {.what = "EPERM on an immutable file",
         .error = EPERM,
         .protection = P::Immutable,
         .cause = TFailureCause::FileImmutable},
        {.what = "EACCES in a sticky folder",
         .error = EACCES,
         .protection = P::Sticky,
         .cause = TFailureCause::StickyFolder},
        {.what = "EPERM, no mark",
         .error = EPERM,
         .protection = P::None,
         .cause = TFailureCause::System},
        {.what = "EEXIST on an immutable file: marks do not explain it",
         .error = EEXIST,
         .protection = P::Immutable,
         .cause = TFailureCause::System},
        {.what = "EOPNOTSUPP where no safe rename exists",
         .error = EOPNOTSUPP,
         .protection = P::None,
         .impossible = "no safe rename",
         .cause = TFailureCause::NoSafeRename,
         .reason = "no safe rename"},
        {.what = "EOPNOTSUPP where a safe rename exists",
         .error = EOPNOTSUPP,
         .protection = P::None,
         .cause = TFailureCause::System},
        {.what = "ENOENT where no safe rename exists",
         .error = ENOENT,
         .protection = P::None,
         .impossible = "no safe rename",
         .cause = TFailureCause::System},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProtectingLookup lookup;
        lookup.protection = c.protection;
        lookup.impossible = c.impossible;
        TFileOutcome o;
        o.Result = R::Failed;
        o.Error = c.error;
        // A stale reason is set first and must be replaced: by the lookup's reason for
        // NoSafeRename, and by an empty one otherwise.
        o.Reason = "stale";
        ExplainFailure(o, "a1", lookup);
        EXPECT_EQ(int(o.Cause), int(c.cause));
        EXPECT_EQ(o.Reason, c.reason);
        EXPECT_EQ(o.Error, c.error) << "the errno stays for the caller to word";
    }
}

} // namespace
