// The four browsing controls wired together as the window wires them, over
// real temporary directories.
#include "ChangeDirectory.h"
#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "DirectoryReader.h"
#include "DriveComboBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FileListModel.h"
#include "FileRoutines.h"
#include "FilterComboBox.h"
#include "FolderReadAhead.h"
#include "FolderWatch.h"
#include "NameList.h"
#include "NulFreeValidator.h"
#include "QtRowTrace.h"
#include "RenameBatch.h"
#include "RenamePreview.h"
#include "Screen.h"
#include "TempDir.h"
#include "ThrownMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cerrno>
#include <future>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamvolo;
using tamvolo::test::TempDir;

namespace {

using tamvolo::test::ThrownMessage;

const char* const FilterText =
    "All files (*.*)|*.*|Text files(*.txt)|*.txt|Documents (*.doc)|*.doc|Program files "
    "(*.exe;*.com;*.bat)|*.exe;*.com;*.bat|Images "
    "(*.bmp;*.ico;*.gif,*.jpg)|*.bmp;*.ico;*.gif,*.jpg";

class TRecordingDialogs final : public TDialogs {
public:
    TModalResult MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons, int) override {
        return mrNo;
    }
    void ShowMessage(const QString& msg) override { Shown << msg; }
    void ShowException(const QString& msg) override { Shown << msg; }
    QStringList Shown;
};

// The panes as the main window links them.
struct TPanes {
    QWidget window;
    QLabel* label;
    QLineEdit* edit;
    TDirectoryListBox* dirs;
    TFileListBox* files;
    TFilterComboBox* filter;
    TDriveComboBox* drives;

    explicit TPanes(const std::string& start) {
        ChangeDirectory(start);
        label = new QLabel(&window);
        label->setGeometry(0, 0, 2000, 20);
        edit = new QLineEdit(&window);
        edit->setReadOnly(true);
        dirs = new TDirectoryListBox(&window);
        files = new TFileListBox(&window);
        filter = new TFilterComboBox(&window);
        drives = new TDriveComboBox(&window);
        dirs->setGeometry(0, 20, 300, 300);
        files->setGeometry(300, 20, 300, 300);
        dirs->SetDirLabel(label);
        dirs->SetFileList(files);
        files->SetFileEdit(edit);
        filter->SetFileList(files);
        filter->SetFilter(QString::fromLatin1(FilterText));
        drives->SetDirList(dirs);
        window.resize(700, 400);
        window.show();
    }

    QStringList Texts() const {
        QStringList out;
        for (int i = 0; i < files->Count(); ++i)
            out << files->ItemText(i);
        return out;
    }
    QStringList DirTexts() const {
        QStringList out;
        for (int i = 0; i < dirs->model()->rowCount(); ++i)
            out << dirs->model()->index(i, 0).data().toString();
        return out;
    }
    int RowOf(const QString& text) const { return int(Texts().indexOf(text)); }
    QPoint Center(int row) const {
        return files->visualRect(files->model()->index(row, 0)).center();
    }
    void Click(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        QTest::mouseClick(files->viewport(), Qt::LeftButton, mods, Center(row));
    }
    // Directory list, file list and process all on the same directory.
    void ExpectOn(const std::string& dir) const {
        QCOMPARE(dirs->Directory(), dir);
        QCOMPARE(files->Directory(), dir);
        QCOMPARE(CurrentDirectory(), dir);
        QCOMPARE(label->text(), QString::fromStdString(dir));
    }
    // The file list holds what the folder the label shows holds now.
    void ExpectListOf(const std::string& dir) const {
        ExpectOn(dir);
        QStringList onDisk;
        for (const TDirEntry& e : ReadFileEntries(dir, files->Mask().toStdString()))
            onDisk << e.text;
        QCOMPARE(Texts(), onDisk);
    }
};

// Records what a rename batch over the list shows.
class TBatchMessages final : public TRenameBatchUi {
public:
    TModalResult AskProceed(const QString& text) override {
        const std::string message = text.toStdString();
        Shown.push_back(message);
        return mrNo;
    }
    void ShowMessage(const QString& message) override { Shown.push_back(message.toStdString()); }
    void RereadFileList() override {}
    std::vector<std::string> Shown;
};

void RenameListed(const TPanes& p, const std::string& find, const std::string& replace,
                  TRenameBatchUi& ui) {
    TRenameInputs in;
    for (int i = 0; i < p.files->Count(); ++i)
        in.Items.push_back(p.files->Item(i));
    in.Directory = p.dirs->Directory();
    in.FindPrefix = find;
    in.ReplacePrefix = replace;
    TRenameBatch(ui).RenameFiles(in);
}

} // namespace

class TestBrowser : public QObject {
    Q_OBJECT

    TRecordingDialogs dialogs;
    std::string startDir;

private slots:
    // One hourglass for every long scope of the program: nested scopes keep
    // it until the outermost ends, and a scope left by an exception gives it
    // back.
    void busyCursorLastsItsScope() {
        QVERIFY(!QApplication::overrideCursor());
        {
            const TBusyCursor outer;
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                const TBusyCursor inner;
                QVERIFY(TBusyCursor::Shown());
            }
            QVERIFY(TBusyCursor::Shown());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!TBusyCursor::Shown());
        QVERIFY(!QApplication::overrideCursor());
        try {
            const TBusyCursor busy;
            throw std::runtime_error("read failed");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!TBusyCursor::Shown());
        QVERIFY(!QApplication::overrideCursor());
    }

    void initTestCase() {
        SetDialogs(&dialogs);
        startDir = CurrentDirectory();
    }
    void cleanupTestCase() { SetDialogs(nullptr); }
    void init() { dialogs.Shown.clear(); }
    void cleanup() { ::chdir(startDir.c_str()); }

    void firstReadComesWithTheFirstShow() {
        TempDir dir;
        dir.write("a.txt");
        ChangeDirectory(dir.path());
        TFileListBox list;
        QCOMPARE(list.Directory(), dir.path());
        QCOMPARE(list.Count(), 0);
        list.show();
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.Item(0), std::string("a.txt"));
    }

    // A large folder: the window shows first, its rows follow once listed;
    // a smaller one is listed with the show itself.
    void aLargeFolderIsListedJustAfterTheFirstShow() {
        TempDir dir;
        for (const char* n : {"a10", "a9", "b"})
            dir.write(n);
        for (const std::size_t mark : {std::size_t(3), std::size_t(4)}) {
            const bool after = mark <= 3;
            ChangeDirectory(dir.path());
            QWidget window;
            auto* dirs = new TDirectoryListBox(&window);
            auto* files = new TFileListBox(&window);
            files->ListAfterShowFrom = mark;
            dirs->SetFileList(files);
            QSignalSpy reads(files, &TFileListBox::FileListRead);
            window.show();
            QCOMPARE(files->Count(), after ? 0 : 3);
            QTRY_COMPARE(files->Count(), 3);
            QCOMPARE(reads.count(), 1);
            QCOMPARE(files->Item(0), std::string("a9"));
        }
    }

    // The start folder read ahead: taken by the pane, its files listed in
    // order with the first show (they came sorted, so not after it as a
    // large folder's own read is); a folder changed since the read began
    // is read again, and its rows hold the change.
    void aStartFolderReadAheadIsTakenOnlyWhileCurrent() {
        for (const bool changed : {false, true}) {
            TempDir dir;
            for (const char* n : {"a10", "a9", "b"})
                dir.write(n);
            dir.mkdir("sub");
            ChangeDirectory(dir.path());
            TFolderReadAhead ahead(dir.path());
            if (changed)
                dir.write("c");
            QWidget window;
            auto* dirs = new TDirectoryListBox(&window, &ahead);
            auto* files = new TFileListBox(&window);
            files->ListAfterShowFrom = 1;
            dirs->SetFileList(files);
            window.show();
            QCOMPARE(files->Count(), changed ? 0 : 3);
            QTRY_COMPARE(files->Count(), changed ? 4 : 3);
            QCOMPARE(files->Item(0), std::string("a9"));
            QCOMPARE(files->Item(1), std::string("a10"));
            QVERIFY(dirs->model()
                        ->match(dirs->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("sub"),
                                1, Qt::MatchExactly)
                        .size() == 1);
        }
    }

    // A start folder read ahead still running as the window is made (a
    // million files): the window shows at once with the path alone, the
    // list reads nothing of its own, and both panes fill from that one read
    // after the show. A move before the read came shows the folder moved to.
    void aStartReadStillRunningFillsThePanesAfterTheShow() {
        for (const bool moveFirst : {false, true}) {
            TempDir dir;
            for (const char* n : {"a10", "a9", "b"})
                dir.write(n);
            dir.mkdir("sub");
            dir.write("sub/s1");
            ChangeDirectory(dir.path());
            std::promise<void> release;
            const std::shared_future<void> released = release.get_future().share();
            TFolderReadAhead ahead(dir.path(), [released](const std::string& path) {
                // Bounded: a pane that waited for it would fail, not hang.
                released.wait_for(std::chrono::seconds(10));
                return ReadFolder(path);
            });
            // Whatever fails below, the read ends before `ahead` waits for it.
            bool releasedYet = false;
            const auto releaseNow = [&] {
                if (!std::exchange(releasedYet, true))
                    release.set_value();
            };
            const auto releaseAtEnd = qScopeGuard(releaseNow);
            QWidget window;
            auto* dirs = new TDirectoryListBox(&window, &ahead);
            auto* files = new TFileListBox(&window);
            dirs->SetFileList(files);
            QSignalSpy reads(files, &TFileListBox::FileListRead);
            const auto hasRow = [&](const char* text) {
                return !dirs->model()
                            ->match(dirs->model()->index(0, 0), Qt::DisplayRole,
                                    QString::fromUtf8(text), 1, Qt::MatchExactly)
                            .isEmpty();
            };
            const int pathRows = dirs->model()->rowCount();
            QVERIFY(!hasRow("sub"));
            QCOMPARE(dirs->currentIndex().row(), pathRows - 1);
            window.show();
            QCOMPARE(files->Count(), 0);
            if (moveFirst) {
                dirs->SetDirectory(dir.path() + "/sub");
                QTRY_COMPARE(files->Count(), 1);
                QCOMPARE(files->Item(0), std::string("s1"));
                releaseNow();
                QTest::qWait(50); // the first read, put off, comes to nothing
                QCOMPARE(files->Directory(), dir.path() + "/sub");
                QCOMPARE(files->Count(), 1);
                QCOMPARE(reads.count(), 1);
                continue;
            }
            // Looked at while the pane waits for the read, events running.
            int rowsWhileWaiting = -1;
            QTimer::singleShot(100, [&] {
                rowsWhileWaiting = files->Count() + (hasRow("sub") ? 1000 : 0);
                releaseNow();
            });
            QTRY_COMPARE(files->Count(), 3);
            QCOMPARE(rowsWhileWaiting, 0);
            QCOMPARE(reads.count(), 1);
            QCOMPARE(files->Item(0), std::string("a9"));
            QVERIFY(hasRow("sub"));
            QCOMPARE(dirs->model()->rowCount(), pathRows + 1);
            QCOMPARE(dirs->currentIndex().row(), pathRows - 1);
        }
    }

    void listsFilesOnlyInOrderWithExactBytes() {
        TempDir dir;
        for (const char* n : {"b.txt", "A.TXT", "noext", ".hidden", "bad\xff.txt"})
            dir.write(n);
        dir.mkdir("sub");
        ::mkfifo((dir / "pipe").c_str(), 0644);
        ::symlink("missing", (dir / "dangling").c_str());
        ::symlink("sub", (dir / "todir").c_str());
        TPanes p(dir.path());
        p.ExpectOn(dir.path());
        QCOMPARE(p.files->Count(), 5);
        QCOMPARE(p.Texts(), (QStringList{"A.TXT", "b.txt", "bad\\xff.txt", "dangling", "noext"}));
        QCOMPARE(p.files->Item(2), std::string("bad\xff.txt"));
        QCOMPARE(p.edit->text(), QStringLiteral("*.*"));
        // A name that several patterns match (they ignore case) is listed once.
        p.files->SetMask(QStringLiteral("*.txt;*.TXT;b*"));
        QCOMPARE(p.Texts(), (QStringList{"A.TXT", "b.txt", "bad\\xff.txt"}));
    }

    // Changes followed name by name keep the rows on the entries of the
    // list's read: a file replaced under its name, one removed, one made
    // again, a folder and a name that is not UTF-8 added; afterwards the
    // rows, their inodes and the folder's index agree with a new read.
    void followedChangesKeepTheRowsOnTheFoldersEntries() {
        TempDir dir;
        for (const char* n : {"b.txt", "d.txt", "f.txt"})
            dir.write(n);
        TPanes p(dir.path());
        const auto inodeOf = [&](const std::string& name) {
            struct stat st {};
            return ::lstat((dir / name).c_str(), &st) == 0 ? std::uint64_t(st.st_ino) : 0;
        };
        const auto expectIndexAgrees = [&] {
            const TFolderIndex& folder = p.files->Folder();
            QVERIFY(p.files->Listing()->Folder == folder.Snapshot());
            const std::vector<std::int32_t> positions =
                folder.PositionsOf(TNameList(p.files->Listing()));
            for (int row = 0; row < p.files->Count(); ++row) {
                const std::string name = p.files->Item(row);
                QCOMPARE(positions[std::size_t(row)], std::int32_t(folder.Find(name)));
                QCOMPARE(p.files->ItemInode(row), inodeOf(name));
                QCOMPARE(folder.InodeAt(std::size_t(folder.Find(name))), inodeOf(name));
            }
            p.ExpectListOf(dir.path());
        };

        // Made aside and moved over, so the new file surely has another inode.
        const std::uint64_t oldInode = inodeOf("d.txt");
        dir.write("d.new");
        QVERIFY(::rename((dir / "d.new").c_str(), (dir / "d.txt").c_str()) == 0);
        p.files->FollowFolderChanges({"d.new", "d.txt"});
        QVERIFY(inodeOf("d.txt") != oldInode);
        QCOMPARE(p.Texts(), (QStringList{"b.txt", "d.txt", "f.txt"}));
        expectIndexAgrees();

        QVERIFY(::unlink((dir / "b.txt").c_str()) == 0);
        dir.write("c.txt");
        dir.write("z\xfe.txt");
        dir.mkdir("e");
        p.files->FollowFolderChanges({"b.txt", "c.txt", "e", "z\xfe.txt"});
        QCOMPARE(p.Texts(), (QStringList{"c.txt", "d.txt", "f.txt", "z\\xfe.txt"}));
        QCOMPARE(p.files->Folder().Find("b.txt"), -1L);
        QVERIFY(p.files->Folder().IsDirectoryAt(std::size_t(p.files->Folder().Find("e"))));
        expectIndexAgrees();

        dir.write("b.txt");
        p.files->FollowFolderChanges({"b.txt"});
        QCOMPARE(p.files->Item(0), std::string("b.txt"));
        expectIndexAgrees();
    }

    void filterBoxEntriesAndTheirMasks() {
        TempDir dir;
        for (const char* n : {"a.bmp", "b.ico", "c.gif", "d.jpg", "x.gif,y.jpg", "t.txt", "d.doc",
                              "p.exe", "q.com", "r.bat"})
            dir.write(n);
        TPanes p(dir.path());
        TFilterComboBox* f = p.filter;
        QVERIFY(!f->isEditable());
        QCOMPARE(f->count(), 5);
        const QStringList shown{"All files (*.*)", "Text files(*.txt)", "Documents (*.doc)",
                                "Program files (*.exe;*.com;*.bat)",
                                "Images (*.bmp;*.ico;*.gif,*.jpg)"};
        const QStringList masks{"*.*", "*.txt", "*.doc", "*.exe;*.com;*.bat",
                                "*.bmp;*.ico;*.gif,*.jpg"};
        const QList<QStringList> listed{{"a.bmp", "b.ico", "c.gif", "d.doc", "d.jpg", "p.exe",
                                         "q.com", "r.bat", "t.txt", "x.gif,y.jpg"},
                                        {"t.txt"},
                                        {"d.doc"},
                                        {"p.exe", "q.com", "r.bat"},
                                        {"a.bmp", "b.ico", "x.gif,y.jpg"}};
        QCOMPARE(f->currentIndex(), 0);
        QCOMPARE(p.files->Mask(), QStringLiteral("*.*"));
        for (int i = 0; i < 5; ++i) {
            if (i > 0)
                QTest::keyClick(f, Qt::Key_Down); // the user's choice of the next entry
            QCOMPARE(f->currentIndex(), i);
            QCOMPARE(f->itemText(i), shown[i]);
            QCOMPARE(f->Mask(), masks[i]);
            QCOMPARE(p.files->Mask(), masks[i]);
            QCOMPARE(p.Texts(), listed[i]);
            QCOMPARE(p.edit->text(), masks[i]);
        }
        // Choosing the entry already chosen does not read the disk again.
        dir.write("e.bmp");
        emit f->activated(4);
        QCOMPARE(p.Texts(), listed[4]);
        p.files->SetMask(QStringLiteral("*.*"));
        QCOMPARE(f->currentIndex(), 4); // not told of masks set elsewhere
        QCOMPARE(p.files->Count(), 11);
    }

    void directoryListShowsAncestorsCurrentAndSubdirectories() {
        TempDir dir;
        dir.mkdir("top");
        for (const char* n : {"top/beta", "top/Alpha", "top/.hid", "top/gamma"})
            dir.mkdir(n);
        dir.write("top/file");
        TPanes p(dir / "top");
        QStringList expected{"/"};
        for (const QString& c : QString::fromStdString(dir.path()).split('/', Qt::SkipEmptyParts))
            expected << c;
        const int current = int(expected.size());
        expected << "top"
                 << "Alpha"
                 << "beta"
                 << "gamma";
        QCOMPARE(p.DirTexts(), expected);
        QCOMPARE(p.dirs->currentIndex().row(), current);

        p.dirs->SetDirectory("/");
        p.ExpectOn("/");
        QCOMPARE(p.dirs->currentIndex().row(), 0);
        QCOMPARE(p.DirTexts().first(), QStringLiteral("/"));
        QVERIFY(p.DirTexts().size() > 1);
    }

    void everyMoveKeepsTheProcessOnTheListedDirectory() {
        TempDir dir;
        dir.mkdir("a");
        dir.mkdir("a/b");
        dir.write("a/in_a.txt");
        dir.write("a/b/in_b.txt");
        TPanes p(dir / "a");
        p.ExpectOn(dir / "a");
        QCOMPARE(p.Texts(), QStringList{"in_a.txt"});

        // Open the subdirectory by double click.
        const int bRow = int(p.DirTexts().indexOf("b"));
        const QRect r = p.dirs->visualRect(p.dirs->model()->index(bRow, 0));
        QTest::mouseClick(p.dirs->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(p.dirs->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        p.ExpectOn(dir / "a/b");
        QCOMPARE(p.Texts(), QStringList{"in_b.txt"});

        // Back to the parent with Shift+Enter, then into b again with Ctrl+M.
        p.dirs->setCurrentIndex(p.dirs->model()->index(int(p.DirTexts().indexOf("a")), 0));
        QTest::keyClick(p.dirs, Qt::Key_Return); // plain Enter belongs to the window
        p.ExpectOn(dir / "a/b");
        QTest::keyClick(p.dirs, Qt::Key_Return, Qt::ShiftModifier);
        p.ExpectOn(dir / "a");
        p.dirs->setCurrentIndex(p.dirs->model()->index(int(p.DirTexts().indexOf("b")), 0));
        QTest::keyClick(p.dirs, Qt::Key_M, Qt::ControlModifier);
        p.ExpectOn(dir / "a/b");

        // A typed directory; then the drive box back to the root volume.
        p.files->NavigateToText(QString::fromStdString(dir / "a"));
        p.ExpectOn(dir / "a");
        QVERIFY(dialogs.Shown.isEmpty());
    }

    void directoryThatCannotBeEnteredLeavesEverythingAsItWas() {
        TempDir dir;
        dir.mkdir("gone");
        dir.write("file.txt");
        TPanes p(dir.path());
        const QStringList before = p.Texts();
        const QStringList dirsBefore = p.DirTexts();

        QCOMPARE(ThrownMessage([&] { p.dirs->SetDirectory(dir / "file.txt"); }),
                 QStringLiteral("File not found"));
        p.ExpectListOf(dir.path());

        // An entry removed behind the list's back, opened by double click.
        ::rmdir((dir / "gone").c_str());
        const int row = int(p.DirTexts().indexOf("gone"));
        const QRect r = p.dirs->visualRect(p.dirs->model()->index(row, 0));
        QTest::mouseClick(p.dirs->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(p.dirs->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QCOMPARE(dialogs.Shown, QStringList{"File not found"});
        p.ExpectListOf(dir.path());
        QCOMPARE(p.Texts(), before);
        QCOMPARE(p.DirTexts(), dirsBefore);

        // A read whose directory cannot be entered keeps the old entries.
        TChdirCall saved = ChdirCall();
        ChdirCall() = [](const char*) {
            errno = EIO;
            return -1;
        };
        p.files->SetSelected(0, true);
        QCOMPARE(ThrownMessage([&] { p.files->RereadFileList(); }), QStringLiteral("I/O error 5"));
        ChdirCall() = saved;
        QCOMPARE(p.Texts(), before);
        QCOMPARE(p.files->SelCount(), 1);
        p.ExpectListOf(dir.path());
    }

    // Run as an unprivileged user: as root every folder can be listed, so
    // root runs this test again in a child process as nobody.
    void folderThatCanBeEnteredButNotListedShowsNoFiles() {
        if (::geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty())
                QSKIP("setpriv is needed to run this as an unprivileged user");
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                  QCoreApplication::applicationFilePath(),
                                  "folderThatCanBeEnteredButNotListedShowsNoFiles"});
            QVERIFY(child.waitForFinished(60000));
            const QByteArray out = child.readAll();
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     out.constData());
            QVERIFY2(out.contains("PASS   : TestBrowser::folderThatCanBeEnteredButNotListed"),
                     out.constData());
            return;
        }
        TempDir dir;
        dir.mkdir("A");
        dir.write("A/IMG_1");
        dir.write("A/IMG_2");
        dir.mkdir("A/B");
        dir.write("A/B/IMG_1", "hidden");
        dir.write("A/B/IMG_9", "hidden");
        const std::string b = dir / "A/B";
        QCOMPARE(::chmod(b.c_str(), 0333), 0); // enter and write, but not list
        struct TGiveBack {
            std::string path;
            ~TGiveBack() { ::chmod(path.c_str(), 0755); }
        } giveBack{b};

        TPanes p(dir / "A");
        p.ExpectListOf(dir / "A");
        QCOMPARE(ThrownMessage([&] { p.dirs->SetDirectory(b); }),
                 QStringLiteral("File access denied"));
        p.ExpectOn(b);
        QCOMPARE(p.files->Count(), 0);
        QCOMPARE(p.edit->text(), QStringLiteral("*.*"));

        TBatchMessages ui;
        RenameListed(p, "IMG_", "R_", ui);
        QCOMPARE(ui.Shown, std::vector<std::string>{"There are no files to rename"});
        ::chmod(b.c_str(), 0755);
        QCOMPARE(dir.read("A/B/IMG_1"), std::string("hidden"));
        QCOMPARE(dir.read("A/IMG_1"), std::string("x"));

        // Back to A, the list is A's again and a rename works there.
        ::chmod(b.c_str(), 0333);
        p.dirs->SetDirectory(dir / "A");
        p.ExpectListOf(dir / "A");
        RenameListed(p, "IMG_", "R_", ui);
        QCOMPARE(dir.read("A/R_1"), std::string("x"));
    }

    // The list of a folder that cannot be entered is no other folder's list.
    void fileListTakingAFolderItCannotEnterShowsNoFiles() {
        TempDir dir;
        dir.mkdir("A");
        dir.write("A/IMG_1");
        dir.write("IMG_2");
        TPanes p(dir.path());
        TChdirCall saved = ChdirCall();
        ChdirCall() = [](const char*) {
            errno = EACCES;
            return -1;
        };
        const QString thrown = ThrownMessage([&] { p.files->SetDirectory(dir / "A"); });
        ChdirCall() = saved;
        QCOMPARE(thrown, QStringLiteral("File access denied"));
        QCOMPARE(p.files->Directory(), dir / "A");
        QCOMPARE(p.files->Count(), 0);
    }

    void nulFreeFieldDropsNulFromPasteAndTyping() {
        QLineEdit edit;
        edit.setValidator(new TNulFreeValidator(&edit));
        edit.setText(QStringLiteral("IMG"));
        edit.setCursorPosition(3);
        QApplication::clipboard()->setText(QStringLiteral("_R") + QChar(u'\0') +
                                           QStringLiteral("x"));
        edit.paste();
        QCOMPARE(edit.text(), QStringLiteral("IMG_Rx"));
        QCOMPARE(edit.cursorPosition(), 6);
        edit.setCursorPosition(0);
        edit.insert(QChar(u'\0') + QStringLiteral("a") + QChar(u'\0'));
        QCOMPARE(edit.text(), QStringLiteral("aIMG_Rx"));
        QCOMPARE(edit.cursorPosition(), 1);
        edit.end(false);
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(u'\0')));
        QApplication::sendEvent(&edit, &typed);
        QCOMPARE(edit.text(), QStringLiteral("aIMG_Rx"));
    }

    void driveBoxFollowsAndReturnsToTheLastDirectory() {
        TempDir dir;
        dir.mkdir("deep");
        TPanes p(dir / "deep");
        const int volume = p.drives->currentIndex();
        QVERIFY(volume >= 0);
        const std::string mount = p.drives->MountPoint(volume);
        // The label or device in brackets follows where the system has one.
        QVERIFY(p.drives->itemText(volume).startsWith(QString::fromStdString(mount)));
        QCOMPARE((dir / "deep").rfind(mount == "/" ? "/" : mount + "/", 0), std::size_t(0));

        // Moving elsewhere on the volume, then choosing it again, returns there.
        p.dirs->SetDirectory(dir.path());
        p.drives->ChooseVolume(volume);
        p.ExpectListOf(dir.path());

        // A volume that cannot be entered: error shown, lists stay, box shows it.
        TChdirCall saved = ChdirCall();
        ChdirCall() = [](const char*) {
            errno = EIO;
            return -1;
        };
        const int other = p.drives->count() > 1 ? (volume + 1) % p.drives->count() : volume;
        p.drives->ChooseVolume(other);
        ChdirCall() = saved;
        QCOMPARE(dialogs.Shown, QStringList{"I/O error 5"});
        QCOMPARE(p.drives->currentIndex(), other);
        p.ExpectListOf(dir.path());
    }

    void labelShortensToItsWidth() {
        TempDir dir;
        dir.mkdir("photos");
        dir.mkdir("photos/2026");
        dir.mkdir("photos/2026/rome");
        TPanes p(dir / "photos/2026/rome");
        const QString full = QString::fromStdString(dir / "photos/2026/rome");
        QCOMPARE(p.label->text(), full);
        // A narrower label: the text fits and keeps the last component.
        const QFontMetrics m = p.label->fontMetrics();
        p.label->resize(m.horizontalAdvance(QStringLiteral("/.../2026/rome")) + 2, 20);
        p.dirs->RefreshDirectoryList();
        QCOMPARE(p.label->text(), QStringLiteral("/.../2026/rome"));
        p.label->resize(m.horizontalAdvance(QStringLiteral("rom")), 20);
        QCOMPARE(p.label->text(), QStringLiteral("rome")); // follows its own resize too
        p.label->resize(4000, 20);
        QCOMPARE(p.label->text(), full);
    }

    void maskFieldFollowsTheFocusedSelectedEntry() {
        TempDir dir;
        for (const char* n : {"a.txt", "b.txt", "c.txt"})
            dir.write(n);
        TPanes p(dir.path());
        QCOMPARE(p.edit->text(), QStringLiteral("*.*"));
        p.Click(1);
        QCOMPARE(p.files->ItemIndex(), 1);
        QCOMPARE(p.edit->text(), QStringLiteral("b.txt"));
        p.Click(2, Qt::ShiftModifier);
        QCOMPARE(p.files->SelCount(), 2);
        QCOMPARE(p.edit->text(), QStringLiteral("c.txt"));
        p.Click(2, Qt::ControlModifier); // focus stays, the entry goes: the mask
        QCOMPARE(p.files->SelCount(), 1);
        QCOMPARE(p.edit->text(), QStringLiteral("*.*"));
        QTest::keyClick(p.files, Qt::Key_Space, Qt::ControlModifier); // and comes back
        QCOMPARE(p.edit->text(), QStringLiteral("c.txt"));
        p.Click(2, Qt::ControlModifier);
        QCOMPARE(p.edit->text(), QStringLiteral("*.*"));
        p.Click(0, Qt::ControlModifier);
        QCOMPARE(p.edit->text(), QStringLiteral("a.txt"));
        p.Click(0, Qt::ControlModifier);
        p.Click(2, Qt::ControlModifier);
        QCOMPARE(p.files->Selected(2), true);
        QCOMPARE(p.edit->text(), QStringLiteral("c.txt"));
        p.files->UnselectAll();
        QCOMPARE(p.files->SelCount(), 0);
        QCOMPARE(p.edit->text(), QStringLiteral("c.txt"));
        QTest::keyClick(p.files, Qt::Key_Shift); // an action that changes nothing
        QCOMPARE(p.edit->text(), QStringLiteral("c.txt"));
        p.files->SelectAll();
        QCOMPARE(p.files->SelCount(), 3);
        QCOMPARE(p.edit->text(), QStringLiteral("c.txt"));
        p.files->UnselectAll();
        QTest::keyClick(p.files, Qt::Key_Up, Qt::ControlModifier); // focus alone moves
        QCOMPARE(p.files->ItemIndex(), 1);
        QCOMPARE(p.edit->text(), QStringLiteral("*.*"));
    }

    // A Ctrl+click takes a selected entry away only at the release: the field
    // shows what the whole click left.
    void maskFieldShowsTheStateAtTheEndOfAClick() {
        TempDir dir;
        for (const char* n : {"a.txt", "IMG_0001.JPG"})
            dir.write(n);
        TPanes p(dir.path());
        p.Click(0);
        p.Click(1, Qt::ControlModifier);
        QCOMPARE(p.edit->text(), QStringLiteral("IMG_0001.JPG"));
        const QPoint a = p.Center(0);
        QTest::mousePress(p.files->viewport(), Qt::LeftButton, Qt::ControlModifier, a);
        QTest::mouseRelease(p.files->viewport(), Qt::LeftButton, Qt::ControlModifier, a);
        QCOMPARE(p.files->SelCount(), 1);
        QVERIFY(p.files->Selected(1));
        QCOMPARE(p.files->ItemIndex(), 0);
        QCOMPARE(p.edit->text(), QStringLiteral("*.*"));
        // Shift+Enter in the field then narrows nothing.
        p.files->NavigateToText(p.edit->text());
        QCOMPARE(p.Texts(), (QStringList{"a.txt", "IMG_0001.JPG"}));
    }

    // Only the control with the focus shows a highlight; the field's text is
    // selected for the user who is in it.
    void maskFieldHighlightsOnlyWithTheFocus() {
        TempDir dir;
        for (const char* n : {"a.txt", "b.txt"})
            dir.write(n);
        TPanes p(dir.path());
        QApplication::setActiveWindow(&p.window);
        QVERIFY(QTest::qWaitForWindowActive(&p.window));
        p.files->setFocus();
        p.files->RereadFileList();
        QCOMPARE(p.edit->text(), QStringLiteral("*.*"));
        QVERIFY(!p.edit->hasSelectedText());
        p.Click(1);
        QCOMPARE(p.edit->text(), QStringLiteral("b.txt"));
        QVERIFY(!p.edit->hasSelectedText());
        p.edit->setFocus(Qt::TabFocusReason);
        QVERIFY(p.edit->hasFocus());
        QCOMPARE(p.edit->selectedText(), QStringLiteral("b.txt"));
        p.files->RereadFileList(); // a read while the user is in the field
        QCOMPARE(p.edit->selectedText(), QStringLiteral("*.*"));
    }

    // Keys that move the focus mark select the entry they land on, also when
    // the mark is already there; with Ctrl they move the mark alone.
    void movingKeysSelectTheEntryTheyLandOn() {
        TempDir dir;
        for (int i = 0; i < 30; ++i)
            dir.write("f" + std::to_string(100 + i));
        TPanes p(dir.path());
        const int last = p.files->Count() - 1;
        struct Case {
            int from;
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            int selected; // -1: nothing
        } cases[] = {
            {0, Qt::Key_Home, Qt::NoModifier, 0},
            {0, Qt::Key_Up, Qt::NoModifier, 0},
            {0, Qt::Key_PageUp, Qt::NoModifier, 0},
            {last, Qt::Key_End, Qt::NoModifier, last},
            {last, Qt::Key_Down, Qt::NoModifier, last},
            {last, Qt::Key_PageDown, Qt::NoModifier, last},
            {0, Qt::Key_Home, Qt::ShiftModifier, 0},
            {5, Qt::Key_Down, Qt::NoModifier, 6}, // an ordinary move, for comparison
            {0, Qt::Key_Home, Qt::ControlModifier, -1},
            {last, Qt::Key_End, Qt::ControlModifier, -1},
        };
        for (const Case& c : cases) {
            const QByteArray what = QTest::toString(QKeySequence(c.key | c.mods));
            const tamvolo::test::TRowTrace row(QString::fromLatin1(what) + " from row " +
                                               QString::number(c.from));
            p.files->UnselectAll();
            // As after Shift+Tab into the list: the mark, no selection.
            p.files->selectionModel()->setCurrentIndex(p.files->model()->index(c.from, 0),
                                                       QItemSelectionModel::NoUpdate);
            QTest::keyClick(p.files, c.key, c.mods);
            QVERIFY2(p.files->SelCount() == (c.selected < 0 ? 0 : 1), what);
            if (c.selected >= 0) {
                QVERIFY2(p.files->Selected(c.selected), what);
                QCOMPARE(p.edit->text(), p.files->ItemText(c.selected));
            }
        }
    }

    // Control characters show escaped in every pane; the file keeps its bytes.
    void controlCharactersShowEscapedInEveryPane() {
        TempDir dir;
        dir.mkdir("in\nside");
        for (const char* n : {"in\nside/line\nbreak.txt", "in\nside/tab\t.txt"})
            dir.write(n);
        dir.mkdir("in\nside/sub\rdir");
        TPanes p(dir / "in\nside");
        QCOMPARE(p.Texts(), (QStringList{"line\\x0abreak.txt", "tab\\x09.txt"}));
        QVERIFY(p.DirTexts().contains(QStringLiteral("in\\x0aside")));
        QVERIFY(p.DirTexts().contains(QStringLiteral("sub\\x0ddir")));
        QCOMPARE(p.label->text(), QString::fromStdString(dir.path()) + "/in\\x0aside");
        QCOMPARE(p.files->Item(0), std::string("line\nbreak.txt"));
        p.Click(0);
        QCOMPARE(p.edit->text(), QStringLiteral("line\\x0abreak.txt"));
        // Shift+Enter on it: the focus stays; once unselected, the list
        // narrows to it under a mask with no raw control character.
        p.files->NavigateToText(p.edit->text());
        QCOMPARE(p.files->ItemIndex(), 0);
        p.files->UnselectAll();
        p.files->NavigateToText(p.edit->text());
        QCOMPARE(p.files->Mask(), QStringLiteral("line?break.txt"));
        QCOMPARE(p.edit->text(), QStringLiteral("line?break.txt"));
        QCOMPARE(p.Texts(), QStringList{"line\\x0abreak.txt"});
    }

    // A name cut at the right edge shows whole in a tooltip; one that fits
    // shows none.
    void longNamesShowWholeInATooltip() {
        TempDir dir;
        const std::string longName = std::string(120, 'n') + ".extension";
        dir.write(longName);
        dir.write("short.txt");
        TPanes p(dir.path());
        const auto hoverOver = [&](int row) {
            const QPoint pos = p.Center(row);
            QHelpEvent help(QEvent::ToolTip, pos, p.files->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(p.files->viewport(), &help);
        };
        QCOMPARE(p.Texts()[0], QString::fromStdString(longName));
        hoverOver(1);
        QVERIFY(!QToolTip::isVisible());
        hoverOver(0);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString::fromStdString(longName));
        hoverOver(1); // moving on to a name that fits takes the tooltip away
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void navigateToTextOutcomes() {
        TempDir dir;
        for (const char* n : {"a.txt", "b.txt", "c.doc"})
            dir.write(n);
        dir.mkdir("sub");
        TPanes p(dir.path());
        // A file made behind the list's back shows only after a read.
        const auto plant = [&] { dir.write("probe.txt"); };
        const auto seen = [&] {
            const bool listed = p.Texts().contains("probe.txt");
            ::unlink((dir / "probe.txt").c_str());
            return listed;
        };

        // The mask: the directory list is read again, the files are not.
        plant();
        dir.mkdir("newsub");
        p.files->NavigateToText(p.edit->text());
        QVERIFY(!seen());
        QVERIFY(p.DirTexts().contains("newsub"));
        QCOMPARE(p.files->Mask(), QStringLiteral("*.*"));

        // A selected entry's name: the focus goes back to it, nothing is read.
        p.Click(1);
        QCOMPARE(p.edit->text(), QStringLiteral("b.txt"));
        QTest::keyClick(p.files, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(p.files->ItemIndex(), 0);
        plant();
        p.files->NavigateToText(QStringLiteral("b.txt"));
        QVERIFY(!seen());
        QCOMPARE(p.files->ItemIndex(), 1);
        QCOMPARE(p.files->SelCount(), 1);

        // An unselected entry's name: the list narrows to that file.
        p.files->UnselectAll();
        p.files->NavigateToText(QStringLiteral("b.txt"));
        QCOMPARE(p.files->Mask(), QStringLiteral("b.txt"));
        QCOMPARE(p.Texts(), QStringList{"b.txt"});
        QCOMPARE(p.files->SelCount(), 0);
        QCOMPARE(p.edit->text(), QStringLiteral("b.txt"));

        // A file that has gone: the change into it fails, nothing else moves.
        ::unlink((dir / "b.txt").c_str());
        QCOMPARE(ThrownMessage([&] { p.files->NavigateToText(QStringLiteral("b.txt")); }),
                 QStringLiteral("File not found"));
        QCOMPARE(p.Texts(), QStringList{"b.txt"});
        p.ExpectOn(dir.path());

        // A name that names nothing in a directory that exists.
        const QString nothing = QString::fromStdString(dir / "sub/none.txt");
        QCOMPARE(ThrownMessage([&] { p.files->NavigateToText(nothing); }),
                 QStringLiteral("Invalid file name - ") + nothing);

        // A typed wildcard becomes the mask; a subdirectory's name moves there.
        p.files->NavigateToText(QString::fromStdString(dir.path()) + "/*.doc");
        QCOMPARE(p.Texts(), QStringList{"c.doc"});
        p.files->NavigateToText(QStringLiteral("sub"));
        p.ExpectOn(dir / "sub");
    }

    void rereadAfterRenamesShowsNewNamesWithNothingSelected() {
        TempDir dir;
        for (const char* n : {"IMG_1.JPG", "IMG_2.JPG", "notes.txt"})
            dir.write(n);
        TPanes p(dir.path());
        p.Click(0);
        p.Click(2, Qt::ControlModifier);
        QCOMPARE(p.files->SelCount(), 2);
        // Renames with bare names land in the listed directory.
        QVERIFY(RenameFile("IMG_1.JPG", "Rome_1.JPG"));
        QVERIFY(RenameFile("IMG_2.JPG", "Rome_2.JPG"));
        p.files->RereadFileList();
        QCOMPARE(p.Texts(), (QStringList{"notes.txt", "Rome_1.JPG", "Rome_2.JPG"}));
        QCOMPARE(p.files->SelCount(), 0);
        for (int i = 0; i < p.files->Count(); ++i)
            QVERIFY(!p.files->Selected(i));
        QCOMPARE(p.files->ItemIndex(), -1);
        QCOMPARE(p.edit->text(), QStringLiteral("*.*"));
        p.ExpectOn(dir.path());
    }

    void refreshReadsDirectoriesButNotFiles() {
        TempDir dir;
        dir.write("a.txt");
        TPanes p(dir.path());
        dir.write("later.txt");
        dir.mkdir("later");
        p.dirs->RefreshDirectoryList();
        QVERIFY(p.DirTexts().contains("later"));
        QCOMPARE(p.Texts(), QStringList{"a.txt"});
        p.ExpectOn(dir.path());
    }

    // Every resize refreshes the folder list: while its watch follows the
    // folder, a refresh takes the names the watch keeps instead of reading
    // the folder (a million entries would freeze the window each time).
    void refreshTakesTheWatchedNamesWithoutReading() {
        TempDir dir;
        dir.mkdir("first");
        TPanes p(dir.path());
        p.dirs->HoldFolderWatch(true); // as while a batch runs: changes wait
        dir.mkdir("held");
        p.dirs->RefreshDirectoryList();
        QVERIFY(p.DirTexts().contains("first"));
        QVERIFY(!p.DirTexts().contains("held"));
        p.dirs->HoldFolderWatch(false);
        QTRY_VERIFY_WITH_TIMEOUT(p.DirTexts().contains("held"), 3000);
        // Told at once, not after the burst's quiet time.
        dir.mkdir("next");
        p.dirs->RefreshDirectoryList();
        QVERIFY(p.DirTexts().contains("next"));
    }

    void folderListFollowsSubfoldersMadeAndRemovedElsewhere() {
        TempDir dir;
        for (const char* n : {"alpha", "delta", "gone"})
            dir.mkdir(n);
        TPanes p(dir.path());
        const QStringList chain = p.DirTexts().mid(0, p.DirTexts().indexOf("alpha"));
        // The user moved the focus to a subfolder without opening it.
        p.dirs->setCurrentIndex(p.dirs->model()->index(int(chain.size()) + 1, 0));
        QCOMPARE(p.dirs->currentIndex().data().toString(), QStringLiteral("delta"));

        // Another program: a folder made, one removed, one renamed, a link to
        // a folder, a file and a hidden folder (neither listed).
        dir.mkdir("beta");
        QVERIFY(::rmdir((dir / "gone").c_str()) == 0);
        QVERIFY(::rename((dir / "alpha").c_str(), (dir / "omega").c_str()) == 0);
        QVERIFY(::symlink("delta", (dir / "linked").c_str()) == 0);
        dir.write("file");
        dir.mkdir(".hidden");
        const QStringList expected = chain + QStringList{"beta", "delta", "linked", "omega"};
        QTRY_COMPARE_WITH_TIMEOUT(p.DirTexts(), expected, 3000);
        QCOMPARE(p.dirs->currentIndex().data().toString(), QStringLiteral("delta"));
        p.ExpectOn(dir.path());

        // The focused folder itself goes: the focus returns to the current one.
        QVERIFY(::unlink((dir / "linked").c_str()) == 0);
        QVERIFY(::rmdir((dir / "delta").c_str()) == 0);
        const QStringList left = chain + QStringList{"beta", "omega"};
        QTRY_COMPARE_WITH_TIMEOUT(p.DirTexts(), left, 3000);
        QCOMPARE(p.dirs->currentIndex().row(), int(chain.size()) - 1);
    }

    void folderListKeepsItsScrollPositionWhenFollowing() {
        TempDir dir;
        for (int i = 0; i < 60; ++i)
            dir.mkdir("sub" + std::to_string(100 + i));
        TPanes p(dir.path());
        QScrollBar* bar = p.dirs->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        dir.mkdir("sub000");
        QTRY_VERIFY_WITH_TIMEOUT(p.DirTexts().contains("sub000"), 3000);
        QCOMPARE(bar->value(), scrolled);
    }

    // A batch of many renames overflows the watch: the folder is read again
    // on a worker, the old rows shown until its subfolders come (a refresh
    // meanwhile keeps them), and the focused folder and the scroll position
    // stay.
    void aWholeChangeIsReadAsideKeepingFocusAndScroll() {
        TempDir dir;
        for (int i = 0; i < 60; ++i)
            dir.mkdir("sub" + std::to_string(100 + i));
        TPanes p(dir.path());
        const QStringList before = p.DirTexts();
        QScrollBar* bar = p.dirs->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);

        p.dirs->HoldFolderWatch(true); // as while a batch runs
        for (std::size_t i = 0; i <= TFolderWatch::MaxNames; ++i)
            dir.write("f" + std::to_string(i), "");
        dir.mkdir("sub000");
        QVERIFY(::rmdir((dir / "sub159").c_str()) == 0);
        QTest::qWait(300); // the watch gathers what the kernel tells
        QCOMPARE(p.DirTexts(), before);
        p.dirs->HoldFolderWatch(false);
        QVERIFY(p.dirs->ReadingAside());
        p.dirs->RefreshDirectoryList();
        QCOMPARE(p.DirTexts(), before);

        // The user scrolls and moves the focus before the read ends.
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        const int focusRow = p.dirs->indexAt(QPoint(5, 5)).row() + 2;
        p.dirs->setCurrentIndex(p.dirs->model()->index(focusRow, 0));
        const QString focused = p.dirs->currentIndex().data().toString();
        QVERIFY(focused.startsWith("sub"));
        QCOMPARE(bar->value(), scrolled);

        QTRY_VERIFY_WITH_TIMEOUT(!p.dirs->ReadingAside(), 10000);
        QStringList expected = before;
        expected.removeAll("sub159");
        expected.insert(int(expected.indexOf("sub100")), "sub000");
        QCOMPARE(p.DirTexts(), expected);
        QCOMPARE(p.dirs->currentIndex().data().toString(), focused);
        QCOMPARE(bar->value(), scrolled);
        p.ExpectOn(dir.path());
    }

    // A read aside that ends after the list moved to another folder is not
    // shown there.
    void aReadAsideForAFolderNoLongerShownIsDropped() {
        TempDir dir;
        dir.mkdir("A");
        dir.mkdir("A/inA");
        dir.mkdir("B");
        dir.mkdir("B/inB");
        TPanes p(dir / "A");
        p.dirs->FollowSubfolders({}, true);
        QVERIFY(p.dirs->ReadingAside());
        p.dirs->SetDirectory(dir / "B");
        const QStringList inB = p.DirTexts();
        QCOMPARE(inB.back(), QStringLiteral("inB"));
        QTRY_VERIFY_WITH_TIMEOUT(!p.dirs->ReadingAside(), 10000);
        QCOMPARE(p.DirTexts(), inB);
        p.ExpectOn(dir / "B");
        // The watch follows B again once the read aside has ended.
        dir.mkdir("B/later");
        QTRY_VERIFY_WITH_TIMEOUT(p.DirTexts().contains("later"), 3000);
    }

    void selectionFlagsStayInStepWithTheView() {
        TempDir dir;
        for (int i = 0; i < 40; ++i)
            dir.write("f" + std::to_string(100 + i));
        TPanes p(dir.path());
        const auto check = [&] {
            int n = 0;
            for (int i = 0; i < p.files->Count(); ++i) {
                const bool viewSays =
                    p.files->selectionModel()->isSelected(p.files->model()->index(i, 0));
                QCOMPARE(p.files->Selected(i), viewSays);
                n += viewSays;
            }
            QCOMPARE(p.files->SelCount(), n);
        };
        for (int i = 0; i < 40; i += 3)
            p.files->SetSelected(i, true);
        check();
        p.files->SetSelected(3, false);
        p.files->SetSelected(4, false);
        check();
        p.Click(5);
        p.Click(12, Qt::ShiftModifier);
        check();
        QCOMPARE(p.files->SelCount(), 8);
        p.files->SelectAll();
        check();
        p.Click(7, Qt::ControlModifier);
        check();
        QCOMPARE(p.files->SelCount(), 39);
        p.files->UnselectAll();
        check();
    }

    void dragCarriesTheFocusedEntrysBytes() {
        TempDir dir;
        dir.write("a.txt");
        dir.write("b\xff.txt");
        TPanes p(dir.path());
        QVERIFY(p.files->dragEnabled());
        QCOMPARE(p.files->dragDropMode(), QAbstractItemView::DragOnly);
        p.Click(0);
        p.Click(1, Qt::ShiftModifier);
        std::unique_ptr<QMimeData> data(p.files->DragMimeData());
        QVERIFY(data);
        QCOMPARE(data->data("application/x-tamvolo-file-name"), QByteArray("b\xff.txt"));
        QCOMPARE(data->text(), QStringLiteral("b\\xff.txt"));
        // A press on a selected entry keeps the selection, ready for a drag.
        QTest::mousePress(p.files->viewport(), Qt::LeftButton, Qt::NoModifier, p.Center(0));
        QCOMPARE(p.files->SelCount(), 2);
        QTest::mouseRelease(p.files->viewport(), Qt::LeftButton, Qt::NoModifier, p.Center(0));
        QCOMPARE(p.files->SelCount(), 1); // released without a drag: a plain click
    }

    // A keystroke tells the view of the rows whose preview changed, not of
    // every row of a long list.
    void previewTellsOnlyTheRowsWhoseTextChanged() {
        TempDir dir;
        for (const char* n : {"IMG_1.JPG", "IMG_2.JPG", "notes.txt", "zeta.txt", "Rome_2.JPG"})
            dir.write(n);
        TPanes p(dir.path());
        // In list order: IMG_1, IMG_2, notes, Rome_2, zeta.
        TRenameInputs in;
        in.Items = TNameList(p.files->Listing());
        in.Directory = dir.path();
        in.FindPrefix = "IMG_";
        in.ReplacePrefix = "Roma_";
        const TDiskPathLookup lookup(dir.path());
        QSignalSpy changed(p.files->model(), &QAbstractItemModel::dataChanged);
        const auto rowsTold = [&] {
            QList<int> rows;
            for (const QList<QVariant>& signal : changed) {
                for (int r = signal[0].toModelIndex().row(); r <= signal[1].toModelIndex().row();
                     ++r)
                    rows << r;
            }
            changed.clear();
            return rows;
        };
        p.files->SetPreview(PreviewMarks(in, p.files->Folder(), lookup), in);
        QCOMPARE(rowsTold(), (QList<int>{0, 1}));
        // The same preview again changes no text.
        p.files->SetPreview(PreviewMarks(in, p.files->Folder(), lookup), in);
        QCOMPARE(rowsTold(), QList<int>());
        // Another replace prefix: the two new names change, and IMG_2 now fails.
        in.ReplacePrefix = "Rome_";
        p.files->SetPreview(PreviewMarks(in, p.files->Folder(), lookup), in);
        QCOMPARE(rowsTold(), (QList<int>{0, 1}));
        QVERIFY(p.files->model()
                    ->data(p.files->model()->index(1, 0), TFileListBox::PreviewFailureRole)
                    .isValid());
        // Another find prefix: IMG rows lose their preview, zeta gains one.
        in.FindPrefix = "z";
        p.files->SetPreview(PreviewMarks(in, p.files->Folder(), lookup), in);
        QCOMPARE(rowsTold(), (QList<int>{0, 1, 4}));
        p.files->ClearPreview();
        QCOMPARE(rowsTold(), (QList<int>{4}));
        // A list longer than the model compares tells every row at once.
        auto* model = dynamic_cast<TFileListModel*>(p.files->model());
        QVERIFY(model);
        model->PreciseChangesUpTo = 4;
        p.files->SetPreview(PreviewMarks(in, p.files->Folder(), lookup), in);
        QCOMPARE(rowsTold(), (QList<int>{0, 1, 2, 3, 4}));
        QVERIFY(p.files->model()
                    ->data(p.files->model()->index(4, 0), TFileListBox::NewNameRole)
                    .isValid());
    }

    void previewRolesLeaveTheNameAndCarryTheNewName() {
        TempDir dir;
        for (const char* n : {"IMG_1.JPG", "IMG_2.JPG", "Rome_2.JPG", "notes.txt", ".hidden"})
            dir.write(n);
        dir.mkdir("sub");
        TPanes p(dir.path());
        // The folder is read with the list, hidden names and folders included.
        const TFolderIndex& folder = p.files->Folder();
        QVERIFY(folder.Find(".hidden") >= 0);
        QVERIFY(folder.Find("sub") >= 0);
        QVERIFY(folder.IsDirectoryAt(std::size_t(folder.Find("sub"))));
        QCOMPARE(folder.Size(), std::size_t(6));

        TRenameInputs in;
        for (int i = 0; i < p.files->Count(); ++i)
            in.Items.push_back(p.files->Item(i));
        in.Directory = dir.path();
        in.FindPrefix = "IMG_";
        in.ReplacePrefix = "Rome_";
        const TDiskPathLookup lookup(dir.path());
        p.files->SetPreview(PreviewMarks(in, folder, lookup), in);
        QVERIFY(p.files->HasPreview());
        const auto row = [&](const char* name) {
            for (int i = 0; i < p.files->Count(); ++i) {
                if (p.files->Item(i) == name)
                    return i;
            }
            return -1;
        };
        const auto data = [&](const char* name, int role) {
            return p.files->model()->data(p.files->model()->index(row(name), 0), role);
        };
        QCOMPARE(data("IMG_1.JPG", Qt::DisplayRole).toString(), QStringLiteral("IMG_1.JPG"));
        QCOMPARE(data("IMG_1.JPG", TFileListBox::NewNameRole).toString(),
                 QStringLiteral("Rome_1.JPG"));
        QVERIFY(!data("IMG_1.JPG", TFileListBox::PreviewFailureRole).isValid());
        QVERIFY(!data("IMG_1.JPG", Qt::ToolTipRole).isValid());
        QVERIFY(!data("IMG_1.JPG", Qt::ForegroundRole).isValid());
        QCOMPARE(data("IMG_2.JPG", TFileListBox::NewNameRole).toString(),
                 QStringLiteral("Rome_2.JPG"));
        QVERIFY(data("IMG_2.JPG", TFileListBox::PreviewFailureRole).isValid());
        QVERIFY(data("IMG_2.JPG", Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("Rome_2.JPG already exists")));
        QVERIFY(data("IMG_2.JPG", Qt::ForegroundRole).value<QColor>().isValid());
        QVERIFY(!data("notes.txt", TFileListBox::NewNameRole).isValid());
        // Everything else still sees the names alone.
        QCOMPARE(p.files->ItemText(row("IMG_1.JPG")), QStringLiteral("IMG_1.JPG"));
        p.Click(row("IMG_1.JPG"));
        QCOMPARE(p.edit->text(), QStringLiteral("IMG_1.JPG"));
        std::unique_ptr<QMimeData> drag(p.files->DragMimeData());
        QCOMPARE(drag->text(), QStringLiteral("IMG_1.JPG"));

        p.files->ClearPreview();
        QVERIFY(!p.files->HasPreview());
        QVERIFY(!data("IMG_1.JPG", TFileListBox::NewNameRole).isValid());

        // A read of the list drops a preview of names it may no longer hold.
        p.files->SetPreview(PreviewMarks(in, p.files->Folder(), lookup), in);
        QSignalSpy reads(p.files, &TFileListBox::FileListRead);
        p.files->RereadFileList();
        QCOMPARE(reads.count(), 1);
        QVERIFY(!p.files->HasPreview());
        QVERIFY(!data("IMG_1.JPG", TFileListBox::NewNameRole).isValid());
    }

    void fontChangeThatResizesItemsReadsAgain() {
        TempDir dir;
        dir.write("a.txt");
        TPanes p(dir.path());
        p.Click(0);
        dir.write("b.txt");
        QFont f = p.files->font();
        f.setPixelSize(QFontInfo(f).pixelSize() + 10);
        p.files->setFont(f);
        p.dirs->setFont(f);
        QCOMPARE(p.Texts(), (QStringList{"a.txt", "b.txt"}));
        QCOMPARE(p.files->SelCount(), 0);
        p.ExpectOn(dir.path());
    }
};

QTEST_MAIN(TestBrowser)
#include "test_browser_widgets.moc"
