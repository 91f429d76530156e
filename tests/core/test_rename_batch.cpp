/*
 * Drives TRenameBatch::RenameFiles over real temporary folders, with the process moved into the
 * folder, and checks the names and contents left on disk together with what the scripted UI
 * recorded: messages, proceed questions, answers used, rereads and progress. Every file is written
 * as "content of" its name, so a read shows which original file now sits under a name.
 * Parameterised suites give each row a fresh fixture because each row renames files. One test
 * replaces the rename system calls through RenameSyscalls() to act as a case-blind file system and
 * puts the system ones back before its checks.
 */
#include "CaseBlindRename.h"
#include "FileRoutines.h"
#include "RenameBatch.h"
#include "RowName.h"
#include "ScriptedBatchUi.h"
#include "TempDir.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace tamvolo;
using tamvolo::test::ScopedChdir;
using tamvolo::test::TempDir;

namespace {

using Names = std::vector<std::string>;
using ScriptedUi = tamvolo::test::ScriptedBatchUi;

// The system's reason for a failed rename, on its own line of the question.
std::string Reason(int error) {
    // Question lines are separated by carriage returns, so the strerror text gets one appended,
    // and the expected strings put it right before "Proceed?".
    return std::string(std::strerror(error)) + "\r";
}

// A real directory holding the listed files, the process inside it.
class RenameBatchTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the folder exists before here moves into it, and ui
    // exists before batch takes it.
    TempDir dir;
    ScopedChdir here{dir.path()};
    ScriptedUi ui;
    TRenameBatch batch{ui};

    // Writes each file as "content of" its name and returns inputs with the folder set and both
    // prefixes empty.
    TRenameInputs List(std::vector<std::string> names) {
        for (const auto& n : names)
            dir.write(n, "content of " + n);
        TRenameInputs in;
        in.Items = std::move(names);
        in.Directory = dir.path();
        return in;
    }
};

// Each row renames the folder's files, so each runs in a folder of its
// own: a test of the fixture per row.
struct TCaseChoiceRow {
    const char* name;
    TCaseChoice caseChoice;
    // By default a row matches IMG_ case-sensitively; after lists the folder's names sorted, which
    // is why the lower row lists notes.txt first.
    bool ignoreCase = false;
    const char* find = "IMG_";
    Names after;
};

class RenameBatchCaseChoice : public RenameBatchTest,
                              public ::testing::WithParamInterface<TCaseChoiceRow> {};

TEST_P(RenameBatchCaseChoice, ReplacesThePrefixAndMapsTheCase) {
    const TCaseChoiceRow& c = GetParam();
    TRenameInputs in = List({"IMG_001.JPG", "IMG_002.JPG", "notes.txt"});
    in.FindPrefix = c.find;
    in.ReplacePrefix = "Rome_";
    in.CaseChoice = c.caseChoice;
    in.IgnoreCase = c.ignoreCase;
    // Each row must rename without a message and read the list again once.
    batch.RenameFiles(in);
    EXPECT_EQ(dir.names(), c.after);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.rereads, 1);
}

// The last row shows IgnoreCase letting "img_" match IMG_; without it the same prefix matches
// nothing, as a later test shows.
INSTANTIATE_TEST_SUITE_P(
    RenameBatch, RenameBatchCaseChoice,
    ::testing::Values(TCaseChoiceRow{.name = "as is",
                                     .caseChoice = TCaseChoice::AsIs,
                                     .after = {"Rome_001.JPG", "Rome_002.JPG", "notes.txt"}},
                      TCaseChoiceRow{.name = "lower",
                                     .caseChoice = TCaseChoice::Lower,
                                     .after = {"notes.txt", "rome_001.jpg", "rome_002.jpg"}},
                      TCaseChoiceRow{.name = "upper",
                                     .caseChoice = TCaseChoice::Upper,
                                     .after = {"ROME_001.JPG", "ROME_002.JPG", "notes.txt"}},
                      TCaseChoiceRow{.name = "as is, a small find prefix ignoring case",
                                     .caseChoice = TCaseChoice::AsIs,
                                     .ignoreCase = true,
                                     .find = "img_",
                                     .after = {"Rome_001.JPG", "Rome_002.JPG", "notes.txt"}}),
    test::RowNamed());

// A plan keeps a file's look only where one was taken, each beside its own
// file, however the looked-at files and the others mix.
TEST(RenameBatchPlan, KeepsEachFilesLookBesideIt) {
    // Two distinct looks; their field values only need to differ.
    const TFileLook a{10, 1700000000, 5}, b{20, 1700000001, 6};
    struct TAdded {
        std::size_t item;
        std::uint64_t inode;
        std::optional<TFileLook> look;
    };
    const struct {
        const char* name;
        std::vector<TAdded> added;
    } rows[] = {
        {"no looks", {{0, 100, std::nullopt}, {2, 102, std::nullopt}}},
        {"every file looked at", {{0, 100, a}, {1, 101, b}}},
        {"the first without a look", {{3, 103, std::nullopt}, {4, 104, a}, {5, 105, b}}},
        {"a file between without one", {{0, 100, a}, {1, 101, std::nullopt}, {2, 102, b}}},
    };
    // Rows put files without a look first, between and at the end, so a look stored out of step
    // with its file would show as the wrong LookOf at a later index.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TPlan plan;
        for (const TAdded& f : row.added)
            plan.Add(f.item, f.inode, f.look);
        ASSERT_EQ(plan.size(), row.added.size());
        for (std::size_t k = 0; k < plan.size(); ++k) {
            EXPECT_EQ(plan[k].Item, row.added[k].item);
            EXPECT_EQ(plan[k].Inode, row.added[k].inode);
            EXPECT_EQ(plan.LookOf(k), row.added[k].look);
        }
    }
}

// The plan and its journal are made aside, before the first file and off the
// thread that asks the questions; a journal that fails is asked about after.
TEST_F(RenameBatchTest, ThePlanAndItsJournalAreMadeAsideBeforeTheFirstFile) {
    class TThreadRecorder : public TRenameObserver {
    public:
        std::thread::id plannedOn;
        // Records the thread planning ran on and refuses the journal with a reason, so the batch
        // must ask whether to go on without one.
        bool Planned(const TRenameInputs&, int, const TPlan& plan, std::string& reason) override {
            plannedOn = std::this_thread::get_id();
            EXPECT_EQ(plan.size(), 2u);
            reason = "disk full";
            return false;
        }
        void Ended(std::size_t, std::size_t, const std::vector<std::uint64_t>&) override {}
    } recorder;
    batch.Observer = &recorder;
    TRenameInputs in = List({"a1", "a2", "b1"});
    in.FindPrefix = "a";
    in.ReplacePrefix = "c";
    // The scripted answer to that question is to go on, so the renames still happen.
    ui.proceedWithoutJournal = true;
    batch.RenameFiles(in);
    // One aside run with no progress before it, on a thread other than the test's; then a1 and a2
    // are renamed while b1 does not start with "a", giving progress 0 and 1.
    EXPECT_EQ(ui.asides, 1);
    EXPECT_EQ(ui.progressBeforeAside, 0u);
    EXPECT_NE(recorder.plannedOn, std::thread::id());
    EXPECT_NE(recorder.plannedOn, std::this_thread::get_id());
    ASSERT_EQ(ui.journalQuestions.size(), 1u);
    EXPECT_NE(ui.journalQuestions[0].find("disk full"), std::string::npos);
    EXPECT_EQ(ui.progress, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(dir.read("c1"), "content of a1");
    EXPECT_EQ(dir.read("c2"), "content of a2");
}

// Matching is case-sensitive by default, so "img_" finds nothing: a message, no reread and the
// file untouched.
TEST_F(RenameBatchTest, LowerCaseFindPrefixMatchesOnlyWithIgnoreCase) {
    TRenameInputs in = List({"IMG_001.JPG"});
    in.FindPrefix = "img_";
    in.ReplacePrefix = "Rome_";
    batch.RenameFiles(in);
    EXPECT_EQ(ui.messages, Names{"No matching files found"});
    EXPECT_EQ(ui.rereads, 0);
    EXPECT_EQ(dir.names(), Names{"IMG_001.JPG"});
}

TEST_F(RenameBatchTest, SelectionDecidesWhichItemsTakePart) {
    TRenameInputs in = List({"IMG_001.JPG", "IMG_002.JPG", "notes.txt"});
    in.FindPrefix = "IMG_";
    in.ReplacePrefix = "Rome_";
    // Only selected items take part, so IMG_001.JPG keeps its name though it matches.
    in.Selected = {false, true, false};
    batch.RenameFiles(in);
    EXPECT_EQ(dir.names(), (Names{"IMG_001.JPG", "Rome_002.JPG", "notes.txt"}));
    EXPECT_EQ(ui.rereads, 1);

    // The items are set to the names the first batch left on disk.
    in.Items = {"IMG_001.JPG", "Rome_002.JPG", "notes.txt"};
    // Only notes.txt is selected and it does not match, so the batch reports no match.
    in.Selected = {false, false, true};
    batch.RenameFiles(in);
    EXPECT_EQ(ui.messages, Names{"No matching files found"});
    EXPECT_EQ(dir.names(), (Names{"IMG_001.JPG", "Rome_002.JPG", "notes.txt"}));

    in.Selected = {false, false, false}; // nothing selected: every item takes part
    batch.RenameFiles(in);
    EXPECT_EQ(dir.names(), (Names{"Rome_001.JPG", "Rome_002.JPG", "notes.txt"}));
}

TEST_F(RenameBatchTest, EmptyListAndEmptyPrefixes) {
    TRenameInputs empty = List({});
    empty.FindPrefix = "x";
    batch.RenameFiles(empty);
    EXPECT_EQ(ui.messages, Names{"There are no files to rename"});
    EXPECT_EQ(ui.rereads, 0);

    // With both prefixes empty every name matches and only the case choice acts: a.txt becomes
    // A.TXT and B.txt becomes B.TXT.
    TRenameInputs in = List({"a.txt", "B.txt"});
    in.CaseChoice = TCaseChoice::Upper;
    batch.RenameFiles(in);
    EXPECT_EQ(dir.names(), (Names{"A.TXT", "B.TXT"}));

    in.Items = {"A.TXT", "B.TXT"};
    in.CaseChoice = TCaseChoice::AsIs; // every file handed over under its own name: no dialog
    batch.RenameFiles(in);
    EXPECT_EQ(dir.names(), (Names{"A.TXT", "B.TXT"}));
    EXPECT_TRUE(ui.questions.empty());
    // The empty list read nothing again, so the two rereads come from the two batches over a.txt
    // and B.txt.
    EXPECT_EQ(ui.rereads, 2);
}

// One listed file is deleted and another name now holds a directory; both are passed over without
// a message or question, yet the batch still rereads the list once.
TEST_F(RenameBatchTest, AFileGoneSinceTheListWasReadIsPassedOverButCounts) {
    TRenameInputs in = List({"IMG_001.JPG"});
    ::unlink((dir / "IMG_001.JPG").c_str());
    dir.mkdir("IMG_002.JPG"); // a name that now denotes a directory
    in.Items.push_back("IMG_002.JPG");
    in.FindPrefix = "IMG_";
    in.ReplacePrefix = "Rome_";
    batch.RenameFiles(in);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(ui.rereads, 1);
    EXPECT_EQ(dir.names(), Names{"IMG_002.JPG"});
}

// The answer to the first taken name decides the rest of the batch; each
// row renames the folder's files, so each runs in a folder of its own.
struct TAnswerRow {
    const char* name;
    TModalResult answer;
    std::size_t questions;
    bool thirdRenamed;
};

class RenameBatchAnswer : public RenameBatchTest,
                          public ::testing::WithParamInterface<TAnswerRow> {};

TEST_P(RenameBatchAnswer, ATakenNameAsksAndKeepsTheTakenFile) {
    const TAnswerRow& c = GetParam();
    // IMG_001 and IMG_002 meet taken names; IMG_003 is free.
    dir.write("Rome_001.JPG", "taken 1");
    dir.write("Rome_002.JPG", "taken 2");
    TRenameInputs in = List({"IMG_001.JPG", "IMG_002.JPG", "IMG_003.JPG"});
    in.FindPrefix = "IMG_";
    in.ReplacePrefix = "Rome_";
    // Two answers are scripted since at most two names are taken; Yes goes on to IMG_002 and asks
    // again, No and Cancel stop after the first question, All asks once and goes on.
    ui.answers = {c.answer, c.answer};
    batch.RenameFiles(in);
    ASSERT_EQ(ui.questions.size(), c.questions);
    // The question has four lines: the full old path, "to" and the new name, the reason, then
    // "Proceed?".
    EXPECT_EQ(ui.questions[0], "Cannot rename \r" + dir.path() + "/IMG_001.JPG\rto Rome_001.JPG\r" +
                                   Reason(EEXIST) + "Proceed?");
    // Neither taken file is overwritten, and IMG_001 stays under its old name whatever the answer.
    EXPECT_EQ(dir.read("Rome_001.JPG"), "taken 1");
    EXPECT_EQ(dir.read("Rome_002.JPG"), "taken 2");
    EXPECT_EQ(dir.read("IMG_001.JPG"), "content of IMG_001.JPG");
    EXPECT_EQ(dir.read("Rome_003.JPG") == "content of IMG_003.JPG", c.thirdRenamed);
    EXPECT_EQ(ui.rereads, 1) << "read again even after a stop";
}

INSTANTIATE_TEST_SUITE_P(
    RenameBatch, RenameBatchAnswer,
    ::testing::Values(
        TAnswerRow{.name = "Yes", .answer = mrYes, .questions = 2, .thirdRenamed = true},
        TAnswerRow{.name = "No", .answer = mrNo, .questions = 1, .thirdRenamed = false},
        TAnswerRow{.name = "Cancel", .answer = mrCancel, .questions = 1, .thirdRenamed = false},
        TAnswerRow{.name = "All", .answer = mrAll, .questions = 1, .thirdRenamed = true}),
    test::RowNamed());

// a1 becomes b1; a2 meets b2 and Yes goes on; a3 meets b3 and No stops, so a4 is not tried even
// though b4 is free.
TEST_F(RenameBatchTest, NoAtTheSecondFailureStopsAtOnce) {
    TRenameInputs in = List({"a1", "a2", "a3", "a4", "b2", "b3"});
    in.FindPrefix = "a";
    in.ReplacePrefix = "b";
    ui.answers = {mrYes, mrNo};
    batch.RenameFiles(in);
    EXPECT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(dir.names(), (Names{"a2", "a3", "a4", "b1", "b2", "b3"}))
        << "a1 renamed before the stop stays renamed; a4 is never tried";
    EXPECT_EQ(ui.rereads, 1);
}

TEST_F(RenameBatchTest, AllIsNotCarriedIntoTheNextBatch) {
    TRenameInputs in = List({"a1", "a2", "b1", "b2"});
    in.FindPrefix = "a";
    in.ReplacePrefix = "b";
    ui.answers = {mrAll};
    batch.RenameFiles(in);
    EXPECT_EQ(ui.questions.size(), 1u);
    // The All answer shows on the batch after the run, but the second run still asks, so it does
    // not carry over.
    EXPECT_TRUE(batch.IgnoreRenameErrors);
    ui.answers = {mrNo};
    batch.RenameFiles(in);
    EXPECT_EQ(ui.questions.size(), 2u) << "the next batch asks again";
}

// With an empty replacement the name IMG_ would become the empty name; the question's to line is
// empty and no reason line comes before Proceed?.
TEST_F(RenameBatchTest, ANameEqualToThePrefixWithAnEmptyReplacement) {
    TRenameInputs in = List({"IMG_"});
    in.FindPrefix = "IMG_";
    ui.answers = {mrYes};
    batch.RenameFiles(in);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0], "Cannot rename \r" + dir.path() + "/IMG_\rto \rProceed?");
    EXPECT_EQ(dir.names(), Names{"IMG_"});
}

// The find prefix is 260 bytes and the name is its first 255; the name still counts as matched and
// becomes R, while short does not match.
TEST_F(RenameBatchTest, APrefixOver255BytesIsTakenOffWhole) {
    const std::string name(255, 'n');
    TRenameInputs in = List({name, "short"});
    in.FindPrefix = name + "extra";
    in.ReplacePrefix = "R";
    batch.RenameFiles(in);
    EXPECT_EQ(dir.names(), (Names{"R", "short"}));
}

// A trailing separator in Directory is kept, so the question's path shows two slashes.
TEST_F(RenameBatchTest, ADirectoryEndingInTheSeparatorGivesADoubleSlash) {
    TRenameInputs in = List({"x1", "y1"});
    in.Directory = dir.path() + "/";
    in.FindPrefix = "x";
    in.ReplacePrefix = "y";
    ui.answers = {mrNo};
    batch.RenameFiles(in);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0],
              "Cannot rename \r" + dir.path() + "//x1\rto y1\r" + Reason(EEXIST) + "Proceed?");
}

// Upper maps é in UTF-8 (C3 A9) to É (C3 89) but leaves the lone bytes E9 and FF, and the
// replacement's E9, as they are.
TEST_F(RenameBatchTest, NamesThatAreNotUtf8AreRenamedByteForByte) {
    TRenameInputs in = List({"IMG_caf\xE9\xFF.jpg", "IMG_\xC3\xA9t\xC3\xA9.JPG"});
    in.FindPrefix = "IMG_";
    in.ReplacePrefix = "R\xE9_";
    in.CaseChoice = TCaseChoice::Upper;
    batch.RenameFiles(in);
    EXPECT_EQ(dir.names(), (Names{"R\xE9_CAF\xE9\xFF.JPG", "R\xE9_\xC3\x89T\xC3\x89.JPG"}));
    EXPECT_EQ(dir.read("R\xE9_CAF\xE9\xFF.JPG"), "content of IMG_caf\xE9\xFF.jpg");
}

TEST_F(RenameBatchTest, TheQuestionShowsNamesEscapedOnItsFourLines) {
    // Line breaks and odd bytes inside the names must not add lines.
    TRenameInputs in = List({"a\nb\r.txt", "a\xE9.txt", "b\nb\r.txt", "b\xE9.txt"});
    in.FindPrefix = "a";
    in.ReplacePrefix = "b";
    ui.answers = {mrYes, mrYes};
    batch.RenameFiles(in);
    ASSERT_EQ(ui.questions.size(), 2u);
    // Newline and carriage return appear as \x0a and \x0d and a lone E9 as \xe9, so each question
    // keeps its four lines; the file on disk keeps the raw bytes.
    EXPECT_EQ(ui.questions[0], "Cannot rename \r" + dir.path() +
                                   "/a\\x0ab\\x0d.txt\rto b\\x0ab\\x0d.txt\r" + Reason(EEXIST) +
                                   "Proceed?");
    EXPECT_EQ(ui.questions[1], "Cannot rename \r" + dir.path() + "/a\\xe9.txt\rto b\\xe9.txt\r" +
                                   Reason(EEXIST) + "Proceed?");
    EXPECT_EQ(dir.read("a\nb\r.txt"), "content of a\nb\r.txt") << "the file keeps its bytes";
}

TEST_F(RenameBatchTest, ANewNameHeldByADirectoryFails) {
    TRenameInputs in = List({"old.txt"});
    // A directory already named new.txt makes the rename fail and ask; both entries are left as
    // they were.
    dir.mkdir("new.txt");
    in.FindPrefix = "old";
    in.ReplacePrefix = "new";
    ui.answers = {mrYes};
    batch.RenameFiles(in);
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(dir.names(), (Names{"new.txt", "old.txt"}));
}

TEST_F(RenameBatchTest, ASlashInTheReplacePrefixMovesTheFileWhereItCan) {
    TRenameInputs in = List({"a.txt", "b.txt"});
    dir.mkdir("sub");
    in.FindPrefix = "a";
    // The slash in the replacement puts a.txt into sub as sub/a.txt; b.txt does not start with "a"
    // and stays.
    in.ReplacePrefix = "sub/a";
    batch.RenameFiles(in);
    EXPECT_EQ(dir.names(), (Names{"b.txt", "sub"}));
    EXPECT_EQ(dir.read("sub/a.txt"), "content of a.txt");
}

TEST(RenameBatchFolder, BothNamesStayInTheFolderTheListWasReadFrom) {
    // The list was read from A; then another program moves A away and puts a
    // new folder with the same file names in its place.
    TempDir root;
    root.mkdir("A");
    root.write("A/IMG_1", "listed 1");
    root.write("A/IMG_2", "listed 2");
    // The process is inside A before A is moved, so its current folder is A-moved while root/A
    // names the new folder.
    ScopedChdir here(root / "A");
    ASSERT_EQ(::rename((root / "A").c_str(), (root / "A-moved").c_str()), 0);
    root.mkdir("A");
    root.write("A/IMG_1", "other 1");
    root.write("A/IMG_2", "other 2");

    ScriptedUi ui;
    TRenameBatch batch(ui);
    TRenameInputs in;
    in.Items = {"IMG_1", "IMG_2"};
    in.Directory = root / "A";
    in.FindPrefix = "IMG_";
    in.ReplacePrefix = "R_";
    batch.RenameFiles(in);
    // The renames happen in A-moved, where the listed files are, although in.Directory spells
    // root/A; no question is asked.
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(root.read("A-moved/R_1"), "listed 1");
    EXPECT_EQ(root.read("A-moved/R_2"), "listed 2");
    EXPECT_EQ(root.read("A/IMG_1"), "other 1") << "a folder the list never showed is left alone";
    EXPECT_EQ(root.read("A/IMG_2"), "other 2");
}

TEST_F(RenameBatchTest, AReplacePrefixHoldingNulFailsForEachFile) {
    TRenameInputs in = List({"IMG_1.jpg", "IMG_2.jpg"});
    in.FindPrefix = "IMG_";
    // A NUL byte inside the new name makes each rename fail, so two Yes answers are needed and the
    // first question must name IMG_1.
    in.ReplacePrefix = std::string("Rome\0_", 6);
    ui.answers = {mrYes, mrYes};
    batch.RenameFiles(in);
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].rfind("Cannot rename \r" + dir.path() + "/IMG_1.jpg\r", 0), 0u)
        << "the first file's own failure, not a later one's";
    EXPECT_EQ(dir.names(), (Names{"IMG_1.jpg", "IMG_2.jpg"}));
}

namespace {

// A case-blind file system on which another program takes the name just as
// our file comes back from its temporary name.
std::string intruderDir;
// Acts as a case-blind file system, except that a move from a .tamvolo- name to A.TXT first
// creates a.txt, failing if it exists, and then reports EEXIST without renaming.
int CaseBlindWithIntruder(int ofd, const char* op, int nfd, const char* np, unsigned flags) {
    // 9 is the length of ".tamvolo-".
    const bool fromTemporary = std::strncmp(op, ".tamvolo-", 9) == 0;
    if (fromTemporary && std::strcmp(np, "A.TXT") == 0) {
        // "wx" creates the file only if it does not exist yet.
        if (std::FILE* f = std::fopen((intruderDir + "/a.txt").c_str(), "wx"))
            std::fclose(f);
        errno = EEXIST;
        return -1;
    }
    return test::CaseBlindRename(ofd, op, nfd, np, flags);
}

} // namespace

TEST_F(RenameBatchTest, AFileLeftUnderATemporaryNameIsNamedEvenAfterAll) {
    // c.txt meets C.TXT, another file (answered All); a.txt then cannot come
    // back from its temporary name.
    TRenameInputs in = List({"c.txt", "a.txt", "b.txt"});
    dir.write("C.TXT", "other file");
    in.CaseChoice = TCaseChoice::Upper;
    intruderDir = dir.path();
    // Renames go through the replaced calls only for this batch; the system calls are put back
    // before any ASSERT can return from the test.
    RenameSyscalls() = {CaseBlindWithIntruder, ::linkat, ::unlinkat};
    // The test expects a second question despite the first All, for a.txt left under its temporary
    // name.
    ui.answers = {mrAll, mrAll};
    batch.RenameFiles(in);
    RenameSyscalls() = SystemRenameSyscalls();
    std::string temp;
    // The temporary name is found by its .tamvolo- prefix; it must hold a.txt's content.
    for (const std::string& n : dir.names()) {
        if (n.rfind(".tamvolo-", 0) == 0)
            temp = n;
    }
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(dir.read(temp), "content of a.txt");
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0],
              "Cannot rename \r" + dir.path() + "/c.txt\rto C.TXT\r" + Reason(EEXIST) + "Proceed?");
    // The question for a.txt adds a line naming the full path the file is left under, before the
    // reason.
    EXPECT_EQ(ui.questions[1], "Cannot rename \r" + dir.path() +
                                   "/a.txt\rto A.TXT\rA file is left as " + dir.path() + "/" +
                                   temp + "\r" + Reason(EEXIST) + "Proceed?");
    // b.txt still becomes B.TXT after this, and the other C.TXT keeps its content.
    EXPECT_EQ(dir.read("B.TXT"), "content of b.txt");
    EXPECT_EQ(dir.read("C.TXT"), "other file");
}

} // namespace
