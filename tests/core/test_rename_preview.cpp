/*
 * Checks that the rename preview foretells what the rename batch then does to a real folder. Each
 * table row builds a temporary folder, previews the batch over a snapshot of it, and compares each
 * listed outcome, new name and blocking name. The preview alone is then replayed onto a map of the
 * folder's files, and the real batch runs with a UI that says yes to every question; the folder
 * and the failure questions must both match the replay. Further tests drive the preview through a
 * fake path lookup for case-insensitive folders, protected files, refusing folders and other
 * devices. Others compare the walk given name positions with the plain walk, stop a walk midway,
 * and check the folder snapshot and the case mapping of new names.
 */
#include "Exception.h"
#include "FileRoutines.h"
#include "RenameBatch.h"
#include "RenamePreview.h"
#include "RowName.h"
#include "TempDir.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>

using namespace tamvolo;
using tamvolo::test::ScopedChdir;
using tamvolo::test::TempDir;

namespace {

using O = TPreviewOutcome;
using Names = std::vector<std::string>;

// Goes on past every failure and notes each one: the same walk as All, with
// every failure seen.
class RecordingUi : public TRenameBatchUi {
public:
    // One entry per question asked, in the order the batch asked them, with the folder part of the
    // old name dropped.
    Names failures; // "old -> new"
    // Parses the question by its \r separators: the old name lies between the first two, and the
    // new name starts four bytes past the second, skipping the \r and "to ". For "Cannot rename
    // \r/t/a\rto b\rexists\rProceed?" old is "/t/a", cut to "a", and the new name is "b", giving
    // "a -> b".
    TModalResult AskProceed(const QString& text) override {
        const std::string message = text.toStdString();
        // "Cannot rename \r<dir>/<old>\rto <new>\r<reason>\rProceed?"
        const auto first = message.find('\r');
        const auto second = message.find('\r', first + 1);
        const auto third = message.find('\r', second + 1);
        std::string old = message.substr(first + 1, second - first - 1);
        // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept.
        old = old.substr(old.rfind('/') + 1);
        failures.push_back(old + " -> " + message.substr(second + 4, third - second - 4));
        // Yes lets the batch go on, so every failing file is asked about and recorded, not just
        // the first.
        return mrYes;
    }
    void ShowMessage(const QString&) override {}
    void RereadFileList() override {}
};

// Every file under the folder, by path, with its content: each file starts
// holding its own first name, so a move can be followed.
std::map<std::string, std::string> FilesUnder(const std::string& root,
                                              const std::string& rel = "") {
    // Paths are relative to root, so a file in a subfolder appears as "sub/f2" next to an entry
    // "sub" holding "<dir>".
    std::map<std::string, std::string> out;
    // A folder that cannot be opened adds nothing, so a missing root gives an empty map.
    DIR* d = ::opendir((root + "/" + rel).c_str());
    if (!d)
        return out;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        const std::string path = rel.empty() ? n : rel + "/" + n;
        // Zeroed first, so if lstat fails the mode is 0 and the entry is read as a file; lstat
        // also keeps a symbolic link from being descended as a folder.
        struct stat st {};
        ::lstat((root + "/" + path).c_str(), &st);
        if (S_ISDIR(st.st_mode)) {
            out[path] = "<dir>";
            for (auto& [p, c] : FilesUnder(root, path))
                out[p] = c;
        } else {
            std::string content;
            // A file that cannot be opened is kept with empty content.
            if (FILE* f = std::fopen((root + "/" + path).c_str(), "rb")) {
                char buf[512];
                std::size_t k;
                // Reads until fread gives 0 and appends by count, so NUL bytes survive in the
                // content.
                while ((k = std::fread(buf, 1, sizeof buf, f)) > 0)
                    content.append(buf, k);
                std::fclose(f);
            }
            out[path] = content;
        }
    }
    ::closedir(d);
    return out;
}

// A new name as a path under the folder ("./x" is "x").
std::string Normal(const std::string& name) {
    // Drops a single leading "./" only: "./f3" becomes "f3", while "sub/f1" is left as it is.
    return name.rfind("./", 0) == 0 ? name.substr(2) : name;
}

struct Expect {
    O outcome;
    std::string newName;
    // Stays empty for outcomes that name no blocking file.
    std::string takenBy = {};
};

// A folder, the batch's inputs over it, and each listed file's outcome in
// the list's order; the name is the test's in GoogleTest's output.
struct Case {
    const char* name;
    Names files;        // created holding their own names
    Names folders = {}; // created empty, before the files ("sub/x" puts a file in one)
    Names items;        // the list, in its order
    // Left empty in most rows; the selection row marks its first file unselected, which keeps that
    // file out of the preview.
    std::vector<bool> selected = {};
    std::string find = {}, replace = {};
    TCaseChoice caseChoice = TCaseChoice::AsIs;
    bool ignoreCase = false;
    // Holds only the items the preview lists: a name the find prefix does not match (notes.txt in
    // the first row) or one left unselected gets no entry, while an item whose name stays the same
    // is listed as Unchanged.
    std::vector<Expect> expected;
};

// GoogleTest prints a parameter through PrintTo, so a failure shows the row's name instead of a
// dump of every field.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// One byte over 255: the "over 255 bytes" row puts it whole in front of "abc", while the "exactly
// 255 bytes" row uses 252 bytes plus the three of "abc".
const std::string Long256(256, 'L');

// Labels for traces; AsIs leaves the switch by break, so it and any other value get "as is".
std::string CaseChoiceName(TCaseChoice choice) {
    switch (choice) {
    case TCaseChoice::Lower:
        return "lower";
    case TCaseChoice::Upper:
        return "upper";
    case TCaseChoice::AsIs:
        break;
    }
    return "as is";
}

std::vector<Case> Cases() {
    // Rows run in list order, and that order decides collisions. In the "chain" row x -> xx meets
    // the file xx, not yet renamed, so it is TakenByExisting while xx -> xxx goes through; listing
    // xx first frees that name and both rename. With ignoreCase, find "img_" matches IMG_1 and
    // img_1, which both give P_1: the first wins and the second is TakenByBatch, blocked by IMG_1.
    return {
        {.name = "prefix replaced, others left",
         .files = {"IMG_001.JPG", "IMG_002.JPG", "notes.txt"},
         .items = {"IMG_001.JPG", "IMG_002.JPG", "notes.txt"},
         .find = "IMG_",
         .replace = "Rome_",
         .expected = {{O::Renamed, "Rome_001.JPG"}, {O::Renamed, "Rome_002.JPG"}}},
        {.name = "chain: a->b while b->c later fails at a",
         .files = {"x", "xx"},
         .items = {"x", "xx"},
         .replace = "x",
         .expected = {{O::TakenByExisting, "xx", "xx"}, {O::Renamed, "xxx"}}},
        {.name = "a name freed by an earlier file of the batch",
         .files = {"x", "xx"},
         .items = {"xx", "x"},
         .replace = "x",
         .expected = {{O::Renamed, "xxx"}, {O::Renamed, "xx"}}},
        {.name = "a name an earlier file takes first",
         .files = {"IMG_1", "img_1", "img_2"},
         .items = {"IMG_1", "img_1", "img_2"},
         .find = "img_",
         .replace = "P_",
         .ignoreCase = true,
         .expected = {{O::Renamed, "P_1"}, {O::TakenByBatch, "P_1", "IMG_1"}, {O::Renamed, "P_2"}}},
        {.name = "taken by a hidden file",
         .files = {"hid", "Xsub", ".hid"},
         .folders = {"sub"},
         .items = {"hid", "Xsub"},
         .replace = ".",
         .expected = {{O::TakenByExisting, ".hid", ".hid"}, {O::Renamed, ".Xsub"}}},
        {.name = "taken by a folder",
         .files = {"Xsub"},
         .folders = {"sub"},
         .items = {"Xsub"},
         .find = "X",
         .expected = {{O::TakenByExisting, "sub", "sub"}}},
        {.name = "invalid names: empty, dot, dot dot",
         .files = {"abc", "abcd"},
         .items = {"abc", "abcd"},
         .find = "abc",
         .expected = {{O::InvalidName, ""}, {O::Renamed, "d"}}},
        {.name = "dot",
         .files = {"abc"},
         .items = {"abc"},
         .find = "abc",
         .replace = ".",
         .expected = {{O::InvalidName, "."}}},
        {.name = "dot dot",
         .files = {"abc"},
         .items = {"abc"},
         .find = "abc",
         .replace = "..",
         .expected = {{O::InvalidName, ".."}}},
        {.name = "over 255 bytes",
         .files = {"abc"},
         .items = {"abc"},
         .replace = Long256,
         .expected = {{O::InvalidName, Long256 + "abc"}}},
        {.name = "exactly 255 bytes",
         .files = {"abc"},
         .items = {"abc"},
         .replace = std::string(252, 'L'),
         .expected = {{O::Renamed, std::string(252, 'L') + "abc"}}},
        {.name = "a NUL byte",
         .files = {"abc"},
         .items = {"abc"},
         .replace = std::string("a\0b", 3),
         .expected = {{O::InvalidName, std::string("a\0babc", 6)}}},
        {.name = "slash: into a folder, a taken one, a missing one",
         .files = {"f1", "f2", "sub/f2"},
         .folders = {"sub"},
         .items = {"f1", "f2"},
         .replace = "sub/",
         .expected = {{O::Renamed, "sub/f1"}, {O::TakenByExisting, "sub/f2", "sub/f2"}}},
        {.name = "slash into a missing folder",
         .files = {"f1"},
         .items = {"f1"},
         .replace = "nosuch/",
         .expected = {{O::NoSuchFolder, "nosuch/f1"}}},
        {.name = "slash back into the same folder",
         .files = {"f1", "f2", "xf2", "xf3"},
         .items = {"f1", "xf2", "xf3"},
         .find = "x",
         .replace = "./",
         .expected = {{O::TakenByExisting, "./f2", "f2"}, {O::Renamed, "./f3"}}},
        {.name = "a trailing slash",
         .files = {"f1"},
         .folders = {"sub"},
         .items = {"f1"},
         .find = "f1",
         .replace = "sub/",
         .expected = {{O::InvalidName, "sub/"}}},
        {.name = "two files into the other folder's one name",
         .files = {"A1", "a1"},
         .folders = {"sub"},
         .items = {"A1", "a1"},
         .find = "a",
         .replace = "sub/",
         .ignoreCase = true,
         .expected = {{O::Renamed, "sub/1"}, {O::TakenByBatch, "sub/1", "A1"}}},
        {.name = "selection and case choice",
         .files = {"IMG_1.JPG", "IMG_2.JPG", "abc"},
         .items = {"IMG_1.JPG", "IMG_2.JPG", "abc"},
         .selected = {false, true, true},
         .caseChoice = TCaseChoice::Lower,
         .expected = {{O::Renamed, "img_2.jpg"}, {O::Unchanged, "abc"}}},
        {.name = "a name listed twice is gone the second time",
         .files = {"a"},
         .items = {"a", "a"},
         .find = "a",
         .replace = "b",
         .expected = {{O::Renamed, "b"}, {O::Gone, "b"}}},
        {.name = "a name that failed stays for its second listing",
         .files = {"a", "b"},
         .items = {"a", "a"},
         .find = "a",
         .replace = "b",
         .expected = {{O::TakenByExisting, "b", "b"}, {O::TakenByExisting, "b", "b"}}},
        {.name = "a file removed since the list was read",
         .files = {"b"},
         .items = {"a", "b"},
         .replace = "z",
         .expected = {{O::Gone, "za"}, {O::Renamed, "zb"}}},
        {.name = "a listed name that is now a folder",
         .files = {},
         .folders = {"a"},
         .items = {"a"},
         .replace = "z",
         .expected = {{O::Gone, "za"}}},
        {.name = "names that are not UTF-8",
         .files = {"\xff\xfe.txt", "x"},
         .items = {"\xff\xfe.txt", "x"},
         .replace = "\xe9",
         .caseChoice = TCaseChoice::Upper,
         .expected = {{O::Renamed, "\xe9\xff\xfe.TXT"}, {O::Renamed, "\xe9X"}}},
    };
}

// Each row of Cases() becomes one instance of the test below.
class RenamePreviewTable : public ::testing::TestWithParam<Case> {};

TEST_P(RenamePreviewTable, PredictsWhatTheBatchThenDoes) {
    const Case& c = GetParam();
    TempDir dir;
    ScopedChdir here(dir.path());
    // Folders are made first so that a file listed as "sub/x" has its parent.
    for (const auto& f : c.folders)
        dir.mkdir(f);
    // Each file holds its own name, so after the batch a file's content tells which listed name it
    // came from.
    for (const auto& f : c.files)
        dir.write(f, f);
    TRenameInputs in;
    in.Items = c.items;
    in.Selected = c.selected;
    in.Directory = dir.path();
    in.FindPrefix = c.find;
    in.ReplacePrefix = c.replace;
    in.CaseChoice = c.caseChoice;
    in.IgnoreCase = c.ignoreCase;

    // The snapshot is read before anything is renamed, the same state the batch then starts from.
    const TPreview preview = PreviewRenameBatch(in, ReadFolderSnapshot(dir.path()));
    ASSERT_EQ(preview.Items.size(), c.expected.size());
    std::size_t renamed = 0, failed = 0;
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
        // Index points back into in.Items, so the trace names the listed file even where the
        // preview left earlier items out.
        SCOPED_TRACE("the outcome of " + std::string(in.Items[preview.Items[k].Index]));
        EXPECT_EQ(int(preview.Items[k].Outcome), int(c.expected[k].outcome));
        EXPECT_EQ(preview.Items[k].NewName, c.expected[k].newName);
        EXPECT_EQ(preview.Items[k].TakenBy, c.expected[k].takenBy);
        // A bool adds 0 or 1, so these sum the rows' renames and failures to check against the
        // preview's totals.
        renamed += c.expected[k].outcome == O::Renamed;
        failed += IsFailure(c.expected[k].outcome);
    }
    EXPECT_EQ(preview.WillRename, renamed);
    EXPECT_EQ(preview.WillFail, failed);

    // What the folder should hold afterwards, by the preview alone.
    std::map<std::string, std::string> predicted = FilesUnder(dir.path());
    Names predictedFailures;
    for (const TPreviewItem& item : preview.Items) {
        const std::string old(in.Items[item.Index]);
        if (item.Outcome == O::Renamed) {
            // Replayed in preview order so that chains come out right: for items xx, x with
            // replace "x", xx's content moves to "xxx" and xx is erased, then x's content moves to
            // the freed "xx", leaving {xx: "x", xxx: "xx"}. Normal makes "./f3" and "f3" the same
            // key.
            predicted[Normal(item.NewName)] = predicted[old];
            predicted.erase(old);
        } else if (IsFailure(item.Outcome)) {
            // The question shows both names as the list does.
            predictedFailures.push_back(DisplayFileName(old).toStdString() + " -> " +
                                        DisplayFileName(item.NewName).toStdString());
        }
    }

    // Answering yes to every question makes the batch try every file, matching a replay that
    // applies every predicted rename.
    RecordingUi ui;
    TRenameBatch batch(ui);
    batch.RenameFiles(in);
    // The whole tree, subfolders included, must match the replay, and the questions must come in
    // the preview's order.
    EXPECT_EQ(FilesUnder(dir.path()), predicted);
    EXPECT_EQ(ui.failures, predictedFailures);
}

INSTANTIATE_TEST_SUITE_P(Folders, RenamePreviewTable, ::testing::ValuesIn(Cases()),
                         test::RowNamed());

// "sub/../" leads back to the same folder, so a -> sub/../a names the file itself: it is Unchanged
// and not flagged as a move. With "sub/" the files move out, and both count as renamed.
TEST(RenamePreview, MovesToOtherFolderIsNotedOnlyOutsideTheFolder) {
    TempDir dir;
    dir.mkdir("sub");
    dir.write("a");
    dir.write("b");
    TRenameInputs in;
    in.Items = {"a", "b"};
    in.Directory = dir.path();
    in.ReplacePrefix = "sub/../";
    const TPreview same = PreviewRenameBatch(in, ReadFolderSnapshot(dir.path()));
    ASSERT_EQ(same.Items.size(), 2u);
    EXPECT_FALSE(same.Items[0].MovesToOtherFolder);
    EXPECT_EQ(int(same.Items[0].Outcome), int(O::Unchanged));
    in.ReplacePrefix = "sub/";
    const TPreview other = PreviewRenameBatch(in, ReadFolderSnapshot(dir.path()));
    EXPECT_TRUE(other.Items[0].MovesToOtherFolder);
    EXPECT_EQ(other.WillRename, 2u);
}

// A folder the user may not write, and a folder on another device, without
// needing either on this machine.
class FakeLookup : public TPathLookup {
public:
    // Answers FolderWritable for every path alike.
    bool writable = true;
    // Only "." is known by default; FolderAt gives nullopt for any other path until a test adds
    // it.
    std::map<std::string, TFolderId> folders{{".", {1, 10}}};
    std::optional<TFolderId> FolderAt(const std::string& path) const override {
        const auto it = folders.find(path);
        return it == folders.end() ? std::nullopt : std::optional<TFolderId>(it->second);
    }
    // Every entry lookup reports nothing there, so collisions come only from the folder index a
    // test passes.
    bool EntryAt(const std::string&) const override { return false; }
    bool FolderWritable(const std::string&) const override { return writable; }
    bool ignoresCase = false;
    bool FolderIgnoresCase() const override { return ignoresCase; }
    // Left empty, no reason is given; a test sets it to make every item fail with NoSafeRename.
    std::string impossible;
    std::string RenameImpossibleReason() const override { return impossible; }
    // Files absent from the map get TProtection::None.
    std::map<std::string, TProtection> protectedFiles;
    TProtection FileProtection(const std::string& name) const override {
        const auto it = protectedFiles.find(name);
        return it == protectedFiles.end() ? TProtection::None : it->second;
    }
};

TEST(RenamePreview, AFolderThatIgnoresCaseMeetsNamesInAnyCase) {
    // Each entry is a name, an inode number and whether it is a folder, in the order the snapshot
    // test's entries use.
    const TFolderIndex folder({{"IMG_1.jpg", 1, false},
                               {"Rome_1.JPG", 2, false},
                               {"img_2.jpg", 3, false},
                               {"rome_3.jpg", 4, false}});
    TRenameInputs in;
    in.Items = {"IMG_1.jpg", "img_2.jpg", "rome_3.jpg"};
    FakeLookup lookup;
    // Reports the folder as ignoring case, so names that differ only in case collide.
    lookup.ignoresCase = true;
    struct Case {
        const char* find;
        const char* replace;
        std::vector<O> outcomes;
    } cases[] = {
        // IMG_1.jpg -> rome_1.jpg meets Rome_1.JPG.
        {"IMG_", "rome_", {O::TakenByExisting}},
        // A case-only rename meets the file itself, which is no collision.
        {"rome_", "Rome_", {O::Renamed}},
        // img_2.jpg -> IMG_1.jpg is taken; then IMG_1.jpg would be free only
        // in its own case.
        {"img_2", "IMG_1", {O::TakenByExisting}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.find) + " -> " + c.replace);
        in.FindPrefix = c.find;
        in.ReplacePrefix = c.replace;
        // Takes the index and lookup directly instead of a snapshot of a real folder.
        const TPreview p = PreviewRenameBatch(in, folder, lookup);
        std::vector<O> outcomes;
        for (const TPreviewItem& item : p.Items)
            outcomes.push_back(item.Outcome);
        EXPECT_EQ(outcomes, c.outcomes);
    }
    // Where case counts, the same rename is free.
    lookup.ignoresCase = false;
    in.FindPrefix = "IMG_";
    in.ReplacePrefix = "rome_";
    EXPECT_EQ(int(PreviewRenameBatch(in, folder, lookup).Items[0].Outcome), int(O::Renamed));
}

TEST(RenamePreview, ProtectedFilesAndAFolderWithoutSafeRenameFail) {
    const TFolderIndex folder({{"a1", 1, false}, {"a2", 2, false}, {"a3", 3, false}});
    TRenameInputs in;
    in.Items = {"a1", "a2", "a3"};
    in.FindPrefix = "a";
    in.ReplacePrefix = "b";
    FakeLookup lookup;
    // a1 and a2 fail with their own outcomes; a3 has no protection and renames.
    lookup.protectedFiles = {{"a1", TPathLookup::TProtection::Immutable},
                             {"a2", TPathLookup::TProtection::Sticky}};
    TPreview p = PreviewRenameBatch(in, folder, lookup);
    ASSERT_EQ(p.Items.size(), 3u);
    EXPECT_EQ(int(p.Items[0].Outcome), int(O::FileImmutable));
    EXPECT_EQ(int(p.Items[1].Outcome), int(O::StickyFolder));
    EXPECT_EQ(int(p.Items[2].Outcome), int(O::Renamed));
    EXPECT_EQ(p.WillFail, 2u);
    // Any non-empty reason fails every item with NoSafeRename, the protected ones included.
    lookup.impossible = "no safe rename here";
    p = PreviewRenameBatch(in, folder, lookup);
    for (const TPreviewItem& item : p.Items)
        EXPECT_EQ(int(item.Outcome), int(O::NoSafeRename));
}

TEST(RenamePreview, AFolderThatRefusesTheRenameFailsAllButUnchangedAndTakenNames) {
    const TFolderIndex folder({{"a", 1, false}, {"b", 2, false}, {"ab", 3, false}});
    TRenameInputs in;
    in.Items = {"a", "ab", "b"};
    in.FindPrefix = "a";
    in.ReplacePrefix = "a";
    FakeLookup lookup;
    // With find and replace both "a", the names a and ab stay as they are and count as Unchanged;
    // b does not match and is not listed.
    EXPECT_EQ(PreviewRenameBatch(in, folder, lookup).Unchanged, 2u);
    lookup.writable = false;
    // Replacing "a" with nothing turns a into the empty name and ab into b, which exists; both
    // outcomes win over the folder's refusal.
    in.ReplacePrefix = "";
    const TPreview p = PreviewRenameBatch(in, folder, lookup);
    ASSERT_EQ(p.Items.size(), 2u);
    EXPECT_EQ(int(p.Items[0].Outcome), int(O::InvalidName));
    EXPECT_EQ(int(p.Items[1].Outcome), int(O::TakenByExisting)); // "ab" -> "b"
    // a -> ca is a valid, free name, so only the unwritable folder stops it.
    in.ReplacePrefix = "c";
    EXPECT_EQ(int(PreviewRenameBatch(in, folder, lookup).Items[0].Outcome), int(O::FolderRefuses));

    lookup.writable = true;
    lookup.folders["other"] = {2, 20}; // another device
    in.ReplacePrefix = "other/";
    // Writable again, so only the target folder's id decides b's outcome; its first field differs
    // from that of ".".
    const TPreview moved = PreviewRenameBatch(in, folder, lookup);
    ASSERT_EQ(moved.Items.size(), 2u);
    EXPECT_EQ(int(moved.Items[0].Outcome), int(O::InvalidName)); // "other/": no name left
    EXPECT_EQ(int(moved.Items[1].Outcome), int(O::OtherDevice)); // "other/b"
    EXPECT_TRUE(moved.Items[1].MovesToOtherFolder);
}

TEST(FolderSnapshot, HoldsEveryEntryWithItsInodeAndKind) {
    TempDir dir;
    dir.write(".hidden");
    dir.write("file");
    dir.mkdir("folder");
    ::symlink("folder", (dir / "link").c_str());
    std::vector<TFolderEntry> snap = ReadFolderSnapshot(dir.path());
    // Sorted by name, since readdir gives no set order.
    std::sort(snap.begin(), snap.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
    ASSERT_EQ(snap.size(), 4u);
    const Names names{snap[0].Name, snap[1].Name, snap[2].Name, snap[3].Name};
    EXPECT_EQ(names, (Names{".hidden", "file", "folder", "link"}));
    EXPECT_EQ((std::vector<bool>{snap[0].IsDirectory, snap[1].IsDirectory, snap[2].IsDirectory,
                                 snap[3].IsDirectory}),
              (std::vector<bool>{false, false, true, false}));
    struct stat st {};
    ::lstat((dir / "file").c_str(), &st);
    // The inode matches lstat's for the entry itself.
    EXPECT_EQ(snap[1].Inode, st.st_ino);
    // A missing folder throws instead of giving an empty snapshot.
    EXPECT_THROW(ReadFolderSnapshot(dir / "missing"), Exception);
}

} // namespace

// New names of ASCII files are mapped in place; they must be what the full
// case mapping gives, and names with other bytes still take the full mapping.
// The window's radio group gives -1 when no button is checked: names stay.
TEST(NewNameRule, TheRadioGroupsIndexGivesTheCaseChoice) {
    // Indexes 0 to 2 follow the button order; -1 and 3 fall outside and give AsIs.
    const std::pair<int, TCaseChoice> rows[] = {{0, TCaseChoice::Lower},
                                                {1, TCaseChoice::Upper},
                                                {2, TCaseChoice::AsIs},
                                                {-1, TCaseChoice::AsIs},
                                                {3, TCaseChoice::AsIs}};
    for (const auto& [index, choice] : rows)
        EXPECT_EQ(CaseChoiceFromIndex(index), choice) << "index " << index;
}

TEST(NewNameRule, CaseMappingAgreesWithTheFileNameMapping) {
    // Plain ASCII, ASCII punctuation next to the letter ranges, the empty name, bytes beyond ASCII
    // whether valid UTF-8 or not, and an embedded NUL.
    const std::string names[] = {
        "IMG_0001.JPG",   "img_a@[`{z.Zz",        "", "Caf\xC3\xA9 \xC3\x89T\xC3\x89",
        "raw\xE9\xFFMix", std::string("n\0ul", 4)};
    for (const std::string& name : names) {
        for (const TCaseChoice caseChoice :
             {TCaseChoice::Lower, TCaseChoice::Upper, TCaseChoice::AsIs}) {
            SCOPED_TRACE(name + " / " + CaseChoiceName(caseChoice));
            TRenameInputs in;
            in.ReplacePrefix = "Re_";
            in.CaseChoice = caseChoice;
            // The case choice applies to the whole new name, replace prefix included: Lower turns
            // "Re_IMG_0001.JPG" into "re_img_0001.jpg". With the find prefix empty, the replace
            // prefix is simply put in front.
            const std::string joined = "Re_" + name;
            const std::string expected =
                caseChoice == TCaseChoice::Lower   ? AnsiLowerCaseFileName(joined)
                : caseChoice == TCaseChoice::Upper ? AnsiUpperCaseFileName(joined)
                                                   : joined;
            EXPECT_EQ(NewNameFor(in, name), expected);
        }
    }
}

// The window's walk, given where each listed name sits in the folder, keeps
// fewer books than the plain walk; the two must give every file the same
// outcome, chains of names freed and taken, a name listed twice and a name
// missing from the folder included.
TEST(RenamePreview, TheWalkGivenTheNamesPlacesAgreesWithThePlainWalk) {
    // "d" is a folder, so the prefix pair giving names that lead to "d" meets a folder.
    const TFolderIndex folder({{"a", 1, false},
                               {"b", 2, false},
                               {"ab", 3, false},
                               {"bb", 4, false},
                               {"xa", 5, false},
                               {"Ab", 6, false},
                               {"d", 7, true}});
    // The second list names a twice, and the third names "gone", which the index lacks.
    const Names listed[] = {
        {"a", "ab", "b", "bb", "xa", "Ab"}, {"b", "ab", "a", "bb", "a"}, {"ab", "gone", "a", "b"}};
    // Find and replace pairs, among them an empty find, a replace that empties a name, a find "A"
    // that differs only in case, and "./", which leads back into the same folder.
    const std::string prefixes[][2] = {{"a", "b"}, {"b", "a"}, {"", "x"},  {"x", ""},  {"a", "d"},
                                       {"b", ""},  {"a", "a"}, {"A", "b"}, {"a", "./"}};
    // Default lookup: writable, case-sensitive, with no protected files.
    FakeLookup lookup;
    for (const Names& items : listed) {
        for (const auto& fr : prefixes) {
            for (const bool ic : {false, true}) {
                for (const TCaseChoice caseChoice : {TCaseChoice::Lower, TCaseChoice::AsIs}) {
                    TRenameInputs in;
                    in.Items = items;
                    in.FindPrefix = fr[0];
                    in.ReplacePrefix = fr[1];
                    in.IgnoreCase = ic;
                    in.CaseChoice = caseChoice;
                    SCOPED_TRACE(fr[0] + " -> " + fr[1] + (ic ? " ic " : " ") +
                                 CaseChoiceName(caseChoice) + " over " + items[0] + "...");
                    // Where each listed name sits in the index; the fast walk is given these,
                    // while the plain walk finds them itself.
                    const std::vector<std::int32_t> places = folder.PositionsOf(in.Items);
                    const TPreviewMarks fast = PreviewMarks(in, folder, lookup, &places);
                    const TPreviewMarks plain = PreviewMarks(in, folder, lookup);
                    // ASSERT, so the loop below never indexes past the shorter list.
                    ASSERT_EQ(fast.Marks.size(), plain.Marks.size());
                    for (std::size_t k = 0; k < fast.Marks.size(); ++k) {
                        EXPECT_EQ(int(fast.Marks[k].Outcome), int(plain.Marks[k].Outcome)) << k;
                        EXPECT_EQ(fast.Marks[k].TakenByMark, plain.Marks[k].TakenByMark) << k;
                    }
                    EXPECT_EQ(fast.WillRename, plain.WillRename);
                    EXPECT_EQ(fast.WillFail, plain.WillFail);
                }
            }
        }
    }
}

// A walk told to stop ends soon after, with the marks of the files it had
// walked: those are the first files' own marks, and none comes after the
// point where it was told.
TEST(RenamePreview, AWalkToldToStopEndsSoonAfter) {
    // Large enough that stopping at the 3000th file leaves most of the walk unfinished.
    constexpr int files = 10000;
    std::vector<TFolderEntry> entries;
    Names listed;
    for (int i = 0; i < files; ++i) {
        listed.push_back("IMG_" + std::to_string(i));
        // Inode numbers start at 1 and are unique per file.
        entries.push_back({listed.back(), std::uint64_t(i + 1), false});
    }
    const TFolderIndex folder(entries);
    TRenameInputs in;
    in.Items = listed;
    in.FindPrefix = "IMG_";
    in.ReplacePrefix = "R_";
    // Looks at each file the walk renames, and says stop at the file given.
    class StoppingLookup : public FakeLookup {
    public:
        // Mutable because FileProtection is const; atomic because the walk reads it as its stop
        // flag.
        mutable std::atomic<bool> stop{false};
        int stopAt = -1;
        mutable int looked = 0;
        // Counts each call and raises the flag when the count reaches stopAt. With stopAt -1 the
        // count, which starts at 1, never meets it.
        TProtection FileProtection(const std::string& name) const override {
            if (++looked == stopAt)
                stop.store(true);
            return FakeLookup::FileProtection(name);
        }
    };
    // The reference: the same walk with no stop flag, over all 10000 files.
    const TPreviewMarks whole = PreviewMarks(in, folder, FakeLookup());
    ASSERT_EQ(whole.Marks.size(), std::size_t(files));
    const struct {
        const char* what;
        int stopAt;
        bool stopBefore;
        // The third row allows up to 1024 marks past the file where stop was raised.
        std::size_t least, most; // marks made
    } cases[] = {
        {"never told", -1, false, files, files},
        {"told before it began", -1, true, 0, 0},
        {"told at the 3000th file", 3000, false, 3000, 3000 + 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoppingLookup lookup;
        lookup.stopAt = c.stopAt;
        // Raised before the walk starts, which must then make no marks.
        lookup.stop = c.stopBefore;
        const TPreviewMarks marks = PreviewMarks(in, folder, lookup, nullptr, &lookup.stop);
        EXPECT_GE(marks.Marks.size(), c.least);
        EXPECT_LE(marks.Marks.size(), c.most);
        // Every new name is free, so each mark made is a rename.
        EXPECT_EQ(marks.WillRename, marks.Marks.size());
        for (std::size_t k = 0; k < marks.Marks.size(); ++k) {
            // The stopped walk's marks must match the start of the whole walk's, file for file.
            ASSERT_EQ(marks.Marks[k].Index, whole.Marks[k].Index) << k;
            ASSERT_EQ(int(marks.Marks[k].Outcome), int(whole.Marks[k].Outcome)) << k;
        }
    }
}
