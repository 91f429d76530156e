// The preview of the next Rename in the window: typed prefixes, the case
// choice, Ignore Case, the selection and the switch, read through the list's
// model and the summary line.
#include "Colors.h"
#include "DirectoryListBox.h"
#include "DirectoryReader.h"
#include "FileListBox.h"
#include "FileListing.h"
#include "FilterComboBox.h"
#include "FolderSnapshot.h"
#include "FolderWatch.h"
#include "FontDialog.h"
#include "NameIndex.h"
#include "PreviewRunner.h"
#include "QtRowTrace.h"
#include "RenameController.h"
#include "RenamePreview.h"
#include "Tamvolo0.h"
#include "Tamvolo1.h"
#include "TempDir.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace tamvolo;
using tamvolo::test::TempDir;

class TestPreview : public QObject, test::TWindowFixture {
    Q_OBJECT

    void ShowAndList(const TempDir& dir) {
        QVERIFY(test::ShowActive(W));
        QVERIFY(test::ListDirectory(W, dir));
    }
    int Row(const char* name) const {
        for (int i = 0; i < W->FileListBox->Count(); ++i) {
            if (W->FileListBox->Item(i) == name)
                return i;
        }
        return -1;
    }
    QVariant Data(const char* name, int role) const {
        const int row = Row(name);
        return row < 0
                   ? QVariant()
                   : W->FileListBox->model()->data(W->FileListBox->model()->index(row, 0), role);
    }
    QString NewName(const char* name) const {
        return Data(name, TFileListBox::NewNameRole).toString();
    }
    bool Fails(const char* name) const {
        return Data(name, TFileListBox::PreviewFailureRole).isValid();
    }
    QString Summary() const {
        return W->LblPreview->isVisible() ? W->LblPreview->text() : QString();
    }
    QString Status() const {
        return W->LblFileStatus->isVisible() ? W->LblFileStatus->text() : QString();
    }
    void Focus(const char* name) {
        // The focus mark alone: a selection would narrow the batch.
        W->FileListBox->selectionModel()->setCurrentIndex(
            W->FileListBox->model()->index(Row(name), 0), QItemSelectionModel::NoUpdate);
    }
    // What a screen reader is told of a row of the file list.
    QString SpokenRow(const char* name) const {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(W->FileListBox);
        if (!list)
            return QStringLiteral("<no accessible list>");
        QAccessibleInterface* item = list->child(Row(name));
        return item ? item->text(QAccessible::Name) : QStringLiteral("<no item>");
    }
    // The file list's rows as drawn, once laid out (the view lays out later).
    QImage Shot() const {
        QCoreApplication::processEvents();
        return W->FileListBox->viewport()->grab().toImage();
    }
    // The most readable pixel of a strip of a row as drawn, against the list's background.
    double BestContrastIn(const char* name, int from, int to) const {
        QListView* list = W->FileListBox;
        const QImage shot = Shot();
        const QRect row = list->visualRect(list->model()->index(Row(name), 0));
        const QColor base = list->palette().color(QPalette::Base);
        double best = 1.0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left() + from; x < std::min(row.left() + to, shot.width()); ++x)
                best = std::max(best, ContrastRatio(shot.pixelColor(x, y), base));
        }
        return best;
    }
    void Type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

private slots:
    void initTestCase() { QVERIFY(RememberWorkingFolder()); }
    void init() { OpenTestWindow(); }
    void cleanup() { QVERIFY(CloseTestWindow()); }

    // Preview and Rename take one set of inputs: the list's rows, their
    // selected flags and their folder as they are now, taken again after
    // each change of the list, its selection or the folder on the disk.
    void batchInputsAreTheListAsItIsNow() {
        TempDir dir;
        TempDir other;
        for (const char* n : {"a1", "a2", "a3"})
            dir.write(n);
        other.write("b1");
        ShowAndList(dir);
        // With a rule the preview walks at every change, mid-change too.
        Type(W->TxtFindMask, QStringLiteral("a"));
        Type(W->TxtReplaceMask, QStringLiteral("c"));
        TRenameController& renaming = *W->Renaming;
        const auto names = [&] {
            const TNameList& items = renaming.BatchInputs().Items;
            QStringList shown;
            for (std::size_t i = 0; i < items.size(); ++i)
                shown << QString::fromUtf8(items[i].data(), qsizetype(items[i].size()));
            return shown;
        };
        using TFlags = std::vector<bool>;
        QCOMPARE(names(), (QStringList{"a1", "a2", "a3"}));
        QCOMPARE(renaming.BatchInputs().Directory, W->FileListBox->Directory());
        QVERIFY(renaming.BatchInputs().Selected.empty());
        W->FileListBox->SetSelected(Row("a2"), true);
        QCOMPARE(renaming.BatchInputs().Selected, (TFlags{false, true, false}));
        W->FileListBox->UnselectAll();
        QVERIFY(renaming.BatchInputs().Selected.empty());

        // A file another program makes joins in its place; the flags follow the rows.
        W->FileListBox->SetSelected(Row("a3"), true);
        dir.write("a0");
        QTRY_COMPARE(names(), (QStringList{"a0", "a1", "a2", "a3"}));
        QCOMPARE(renaming.BatchInputs().Selected, (TFlags{false, false, false, true}));

        // Another folder: its rows, and the folder they were read from.
        W->DirectoryListBox->SetDirectory(other.path());
        QCOMPARE(names(), QStringList{"b1"});
        QVERIFY(renaming.BatchInputs().Selected.empty());
        QCOMPARE(renaming.BatchInputs().Directory, W->FileListBox->Directory());
        QCOMPARE(renaming.BatchInputs().Directory, W->DirectoryListBox->Directory());

        // The rule as the fields say it.
        Type(W->TxtFindMask, QStringLiteral("b"));
        Type(W->TxtReplaceMask, QStringLiteral("c"));
        W->GrpToCaseItems[1]->click();
        QCOMPARE(renaming.BatchInputs().FindPrefix, std::string("b"));
        QCOMPARE(renaming.BatchInputs().ReplacePrefix, std::string("c"));
        QCOMPARE(renaming.BatchInputs().CaseChoice, TCaseChoice::Upper);
    }

    // The walks aside: a newer job replaces the one that runs, and a stopped
    // walk neither tells its marks nor holds anything of its job afterwards
    // (at a million files that is a whole read of the folder).
    void theWalkAsideToldOnlyForTheNewestJobAndLetGoWhenStopped() {
        TempDir dir;
        const auto job = [&](int files) {
            std::vector<TFolderEntry> entries;
            std::vector<std::string> names;
            for (int i = 0; i < files; ++i) {
                names.push_back("IMG_" + std::to_string(i));
                entries.push_back({names.back(), std::uint64_t(i + 1), false});
            }
            TPreviewRunner::TJob j;
            j.Inputs.Items = names;
            j.Inputs.Directory = dir.path();
            j.Inputs.FindPrefix = "IMG_";
            j.Inputs.ReplacePrefix = "R_";
            j.Folder = std::make_shared<const TFolderIndex>(entries);
            return j;
        };
        std::vector<std::size_t> told;
        TPreviewRunner runner([&](TPreviewMarks marks, const TPreviewRunner::TJob&) {
            told.push_back(marks.WillRename);
        });

        runner.Start(job(20000));
        runner.Start(job(3));
        runner.Start(job(5));
        QTRY_VERIFY(!runner.Busy());
        QCoreApplication::processEvents();
        QCOMPARE(told, std::vector<std::size_t>{5});

        TPreviewRunner::TJob big = job(200000);
        const std::weak_ptr<const TFolderIndex> folder = big.Folder;
        runner.Start(std::move(big));
        QVERIFY(runner.Busy());
        runner.Stop();
        QVERIFY(!runner.Busy());
        QVERIFY(folder.expired());
        QTest::qWait(50); // a finished signal still on its way tells nothing
        QCOMPARE(told, std::vector<std::size_t>{5});

        // The runner walks again after a stop.
        runner.Start(job(2));
        QTRY_COMPARE(told, (std::vector<std::size_t>{5, 2}));
    }

    // A long list walks the dry run in the background: the typing is never
    // held up, and what shows in the end is the walk of the last keystroke.
    void longListShowsTheWalkOfTheLastKeystroke() {
        TempDir dir;
        for (const char* n :
             {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "Rome_0002.JPG", "notes.txt"})
            dir.write(n);
        W->Renaming->PreviewInBackgroundFrom = 0;
        ShowAndList(dir);
        Type(W->TxtFindMask, QStringLiteral("IMG_"));
        Type(W->TxtReplaceMask, QStringLiteral("Rome_"));
        QTRY_COMPARE(Summary(), QStringLiteral("2 of 5 files will be renamed, 1 will fail"));
        QCOMPARE(NewName("IMG_0001.JPG"), QStringLiteral("Rome_0001.JPG"));
        QVERIFY(Fails("IMG_0002.JPG"));
        QVERIFY(!Fails("IMG_0003.JPG"));
        // Both prefixes empty again: no preview at all.
        Type(W->TxtFindMask, QString());
        Type(W->TxtReplaceMask, QString());
        QTRY_VERIFY(!W->FileListBox->HasPreview());
        QCOMPARE(Summary(), QString());
    }

    void typedPrefixesShowNewNamesFailuresAndTheSummary() {
        TempDir dir;
        for (const char* n : {"IMG_0001.JPG", "IMG_0002.JPG", "Rome_0002.JPG", "notes.txt"})
            dir.write(n);
        ShowAndList(dir);
        // Empty prefixes change nothing: the list looks as without a preview.
        QVERIFY(!W->FileListBox->HasPreview());
        QCOMPARE(Summary(), QString());

        Type(W->TxtFindMask, QStringLiteral("IMG_"));
        QCOMPARE(NewName("IMG_0001.JPG"), QStringLiteral("0001.JPG"));
        QCOMPARE(Summary(), QStringLiteral("2 of 4 files will be renamed"));

        Type(W->TxtReplaceMask, QStringLiteral("Rome_"));
        QCOMPARE(NewName("IMG_0001.JPG"), QStringLiteral("Rome_0001.JPG"));
        QCOMPARE(NewName("IMG_0002.JPG"), QStringLiteral("Rome_0002.JPG"));
        QVERIFY(!Fails("IMG_0001.JPG"));
        QVERIFY(Fails("IMG_0002.JPG"));
        QVERIFY(Data("IMG_0002.JPG", Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("Rome_0002.JPG already exists")));
        QVERIFY(Data("IMG_0002.JPG", Qt::ForegroundRole).value<QColor>().isValid());
        QVERIFY(!Data("IMG_0001.JPG", Qt::ForegroundRole).isValid());
        QVERIFY(!Data("notes.txt", TFileListBox::NewNameRole).isValid());
        QCOMPARE(Summary(), QStringLiteral("1 of 4 files will be renamed, 1 will fail"));
        // The items stay the names for everything else.
        QCOMPARE(Data("IMG_0001.JPG", Qt::DisplayRole).toString(), QStringLiteral("IMG_0001.JPG"));
        QCOMPARE(W->FileListBox->ItemText(Row("IMG_0001.JPG")), QStringLiteral("IMG_0001.JPG"));

        // The case choice covers the whole new name: ROME_0002.JPG is free.
        QTest::mouseClick(W->GrpToCaseItems[1], Qt::LeftButton);
        QCOMPARE(NewName("IMG_0002.JPG"), QStringLiteral("ROME_0002.JPG"));
        QCOMPARE(Summary(), QStringLiteral("2 of 4 files will be renamed"));

        // A lower-case prefix matches only with Ignore Case.
        QTest::mouseClick(W->GrpToCaseItems[2], Qt::LeftButton);
        Type(W->TxtFindMask, QStringLiteral("img_"));
        QVERIFY(!W->FileListBox->HasPreview());
        QCOMPARE(Summary(), QString());
        W->ChkIgnoreCase->setChecked(true);
        QCOMPARE(Summary(), QStringLiteral("1 of 4 files will be renamed, 1 will fail"));

        // The selection decides which files take part.
        W->FileListBox->SetSelected(Row("IMG_0001.JPG"), true);
        QCOMPARE(Summary(), QStringLiteral("1 of 4 files will be renamed"));
        QVERIFY(!Data("IMG_0002.JPG", TFileListBox::NewNameRole).isValid());
        W->FileListBox->UnselectAll();
        W->FileListBox->SetSelected(Row("notes.txt"), true);
        QCOMPARE(Summary(), QString());
        W->FileListBox->UnselectAll();

        // Rename, then the list read again: the preview follows the new names.
        QCOMPARE(Summary(), QStringLiteral("1 of 4 files will be renamed, 1 will fail"));
        Dlg.Answers = {mrAll};
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QCOMPARE(dir.names(), (std::vector<std::string>{"IMG_0002.JPG", "Rome_0001.JPG",
                                                        "Rome_0002.JPG", "notes.txt"}));
        QCOMPARE(Summary(), QStringLiteral("0 of 4 files will be renamed, 1 will fail"));
    }

    void theSummaryMovesNoControlOfThePanel() {
        TempDir dir;
        dir.write("a1");
        ShowAndList(dir);
        std::vector<std::pair<QWidget*, QRect>> before;
        for (QWidget* w : W->PnlDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w != W->LblPreview)
                before.emplace_back(w, w->geometry());
        }
        Type(W->TxtReplaceMask, QStringLiteral("x"));
        QVERIFY(W->LblPreview->isVisible());
        for (const auto& [w, rect] : before) {
            QCOMPARE(w->geometry(), rect);
            if (w->isVisible())
                QVERIFY2(!w->geometry().intersects(W->LblPreview->geometry()),
                         qPrintable(w->objectName() + w->metaObject()->className()));
        }
        QVERIFY(W->PnlDialog->rect().contains(W->LblPreview->geometry()));
    }

    void theSwitchTurnsThePreviewOffAndIsKept() {
        TempDir dir;
        dir.write("a1");
        ShowAndList(dir);
        QVERIFY(W->MnuOptPreview->isChecked());
        Type(W->TxtReplaceMask, QStringLiteral("x"));
        QCOMPARE(NewName("a1"), QStringLiteral("xa1"));
        W->MnuOptPreview->trigger();
        QVERIFY(!W->MnuOptPreview->isChecked());
        QVERIFY(!W->FileListBox->HasPreview());
        QCOMPARE(Summary(), QString());
        QVERIFY(W->close());

        DeleteWindow();
        NewWindow();
        ShowAndList(dir);
        QVERIFY(!W->MnuOptPreview->isChecked());
        Type(W->TxtReplaceMask, QStringLiteral("x"));
        QCOMPARE(Summary(), QString());
        W->MnuOptPreview->trigger();
        QCOMPARE(NewName("a1"), QStringLiteral("xa1"));
        QCOMPARE(Summary(), QStringLiteral("1 of 1 file will be renamed"));
    }

    void failuresAreToldInWordsInTheStatusLineAndToScreenReaders() {
        TempDir dir;
        for (const char* n : {"IMG_0001.JPG", "IMG_0002.JPG", "Rome_0002.JPG", "notes.txt"})
            dir.write(n);
        ShowAndList(dir);
        Focus("IMG_0002.JPG");
        // Without a preview: the names alone, no status line, the list as it always was.
        QCOMPARE(SpokenRow("IMG_0002.JPG"), QStringLiteral("IMG_0002.JPG"));
        QVERIFY(!W->LblFileStatus->isVisible());

        Type(W->TxtFindMask, QStringLiteral("IMG_"));
        Type(W->TxtReplaceMask, QStringLiteral("Rome_"));
        struct Case {
            const char* name;
            QString word;   // drawn in the row
            QString spoken; // the screen reader's name of the row
            QString status; // the line under the list with the row focused
        };
        const QString exists = QStringLiteral("Cannot rename: Rome_0002.JPG already exists");
        const Case cases[] = {
            {"IMG_0001.JPG", QString(), QStringLiteral("IMG_0001.JPG: new name Rome_0001.JPG"),
             QStringLiteral("IMG_0001.JPG: new name Rome_0001.JPG")},
            {"IMG_0002.JPG", QStringLiteral("exists"), QStringLiteral("IMG_0002.JPG: ") + exists,
             QStringLiteral("IMG_0002.JPG: ") + exists},
            {"notes.txt", QString(), QStringLiteral("notes.txt"),
             QStringLiteral("notes.txt: keeps its name")},
        };
        for (const Case& c : cases) {
            const tamvolo::test::TRowTrace row(QString::fromLatin1(c.name));
            QCOMPARE(Data(c.name, TFileListBox::FailureWordRole).toString(), c.word);
            QCOMPARE(SpokenRow(c.name), c.spoken);
            Focus(c.name);
            QCOMPARE(Status(), c.status);
        }
        QCOMPARE(Data("IMG_0002.JPG", Qt::AccessibleDescriptionRole).toString(), exists);

        // The status line takes the focus's changes from the keyboard.
        Focus("IMG_0001.JPG");
        W->FileListBox->setFocus();
        QTest::keyClick(W->FileListBox, Qt::Key_Down);
        QCOMPARE(Status(), QStringLiteral("IMG_0002.JPG: ") + exists);

        // A selected failing row still says so: the word is drawn in the
        // highlighted text, not in a colour that the selection replaces.
        W->FileListBox->SetSelected(Row("IMG_0002.JPG"), true);
        QCOMPARE(Data("IMG_0002.JPG", TFileListBox::FailureWordRole).toString(),
                 QStringLiteral("exists"));

        // The preview off: the rows are the names again, and the line goes.
        W->MnuOptPreview->trigger();
        QCOMPARE(SpokenRow("IMG_0002.JPG"), QStringLiteral("IMG_0002.JPG"));
        QVERIFY(!W->LblFileStatus->isVisible());
    }

    void everyToolButtonListAndFieldHasAName() {
        TempDir dir;
        dir.write("a1");
        ShowAndList(dir);
        QList<QWidget*> named;
        for (QWidget* w : W->findChildren<QWidget*>()) {
            if (w == W->ClipBuf || !w->isVisible())
                continue;
            if (qobject_cast<QToolButton*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
                named << w;
        }
        // Four tool buttons, two lists, three fields, two boxes (whose fields count too).
        QVERIFY2(named.size() >= 11, qPrintable(QString::number(named.size())));
        for (QWidget* w : named) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            // An editable box's own field is named by its box.
            if (qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(),
                     qPrintable(QStringLiteral("%1 %2").arg(
                         QString::fromLatin1(w->metaObject()->className()), w->objectName())));
        }
    }

    void aLongNameKeepsItsNewNameInView() {
        TempDir dir;
        const char* name = "IMG_a_very_long_name_that_a_camera_or_a_download_gave_0001.JPG";
        dir.write(name);
        ShowAndList(dir);
        QListView* list = W->FileListBox;
        const int shown = list->viewport()->width();
        const QFontMetrics fm(list->font());
        QVERIFY(fm.horizontalAdvance(QString::fromLatin1(name)) > shown);
        const QImage plain = Shot();
        Type(W->TxtFindMask, QStringLiteral("IMG_"));
        Type(W->TxtReplaceMask, QStringLiteral("X_"));
        const QImage withX = Shot();
        // Another new name changes what the pane shows: the new name is in view.
        Type(W->TxtReplaceMask, QStringLiteral("W_"));
        QVERIFY(withX != Shot());
        // The preview off: the list is drawn as it was without one.
        W->MnuOptPreview->trigger();
        QCOMPARE(Shot(), plain);
        // The old name gives way first; the new one is cut only when even a
        // few letters of the old would not leave it room.
        // Every row: 20 pixels for the arrow and the word, 30 the old name's least.
        const int fixed = 20, least = 30;
        struct Case {
            const char* name;
            int oldWidth, newWidth, room;
            TPreviewRowFit want;
        };
        const Case cases[] = {
            {.name = "room for all",
             .oldWidth = 100,
             .newWidth = 80,
             .room = 300,
             .want = {.OldWidth = 100, .NewWidth = 80}},
            {.name = "the old name cut, the new one whole",
             .oldWidth = 400,
             .newWidth = 80,
             .room = 250,
             .want = {.OldWidth = 150, .NewWidth = 80}},
            {.name = "the old name at its least, the new one cut",
             .oldWidth = 400,
             .newWidth = 200,
             .room = 220,
             .want = {.OldWidth = 30, .NewWidth = 170}},
            {.name = "a short old name is not widened",
             .oldWidth = 20,
             .newWidth = 80,
             .room = 110,
             .want = {.OldWidth = 20, .NewWidth = 70}},
            {.name = "nothing left for the new name",
             .oldWidth = 400,
             .newWidth = 80,
             .room = 40,
             .want = {.OldWidth = 30, .NewWidth = 0}},
        };
        for (const Case& c : cases) {
            const tamvolo::test::TRowTrace row(QString::fromLatin1(c.name));
            const TPreviewRowFit got = FitPreviewRow(c.oldWidth, c.newWidth, fixed, least, c.room);
            QCOMPARE(got.OldWidth, c.want.OldWidth);
            QCOMPARE(got.NewWidth, c.want.NewWidth);
        }
    }

    void newNamesFailuresAndButtonPicturesReadInEveryPalette() {
        const QPalette original = QApplication::palette();
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const auto make = [](QColor base, QColor text, QColor placeholder, QColor button,
                             QColor highlight) {
            QPalette p;
            for (auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase})
                p.setColor(role, base);
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(role, text);
            p.setColor(QPalette::PlaceholderText, placeholder);
            p.setColor(QPalette::Button, button);
            p.setColor(QPalette::Highlight, highlight);
            p.setColor(QPalette::HighlightedText, base);
            return p;
        };
        const struct {
            const char* name;
            QPalette palette;
        } palettes[] = {
            {"light (Fusion)", fusion->standardPalette()},
            // Fusion with a dark palette as dark themes give it: a grey
            // placeholder that reads only 3.7:1.
            {"dark", make(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x8a, 0x8a, 0x8a),
                          QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x82, 0xda))},
            {"high contrast black", make(Qt::black, Qt::white, QColor(0x60, 0x60, 0x60), Qt::black,
                                         QColor(0x1a, 0xeb, 0xff))},
            {"high contrast white", make(Qt::white, Qt::black, QColor(0xb0, 0xb0, 0xb0), Qt::white,
                                         QColor(0x37, 0x00, 0x6e))},
        };
        TempDir dir;
        for (const char* n : {"a1", "a2", "b2"})
            dir.write(n);
        ShowAndList(dir);
        Type(W->TxtFindMask, QStringLiteral("a"));
        Type(W->TxtReplaceMask, QStringLiteral("b"));
        QVERIFY(Fails("a2"));
        const QFontMetrics fm(W->FileListBox->font());
        // The new name's strip of a row: after the old name and the arrow.
        const int from = fm.horizontalAdvance(QStringLiteral("a1 \u2192 ")) + 2;
        const int to = from + fm.horizontalAdvance(QStringLiteral("b1"));
        for (const auto& [name, palette] : palettes) {
            QApplication::setPalette(palette);
            QCoreApplication::processEvents();
            const QPalette used = W->FileListBox->palette();
            const QColor base = used.color(QPalette::Base);
            const QColor failure = Data("a2", Qt::ForegroundRole).value<QColor>();
            QVERIFY2(ContrastRatio(failure, base) >= MinTextContrast, name);
            QVERIFY2(ContrastRatio(PreviewColorsFor(used).NewName, base) >= MinTextContrast, name);
            // As drawn: the new name of a1, and the failing row.
            QVERIFY2(BestContrastIn("a1", from, to) >= MinTextContrast, name);
            QVERIFY2(BestContrastIn("a2", 0, to) >= MinTextContrast, name);
            // The Font button's letter on its button face.
            const QImage letter = W->BtnFont->icon().pixmap(16, 16).toImage();
            const QColor face = W->BtnFont->palette().color(QPalette::Button);
            double best = 1.0;
            for (int y = 0; y < letter.height(); ++y) {
                for (int x = 0; x < letter.width(); ++x) {
                    if (letter.pixelColor(x, y).alpha() > 200)
                        best = std::max(best, ContrastRatio(letter.pixelColor(x, y), face));
                }
            }
            QVERIFY2(best >= MinTextContrast, name);
        }
        QApplication::setPalette(original);
    }

    // After a batch the list is read again: its rows are the new names, and
    // the preview is walked over them, whether on the GUI thread or aside.
    void afterABatchTheListShowsTheNewNamesAndTheirPreview_data() {
        QTest::addColumn<int>("inBackgroundFrom");
        QTest::newRow("walked on the GUI thread") << 1000000;
        QTest::newRow("walked aside") << 0;
    }
    void afterABatchTheListShowsTheNewNamesAndTheirPreview() {
        QFETCH(int, inBackgroundFrom);
        TempDir dir;
        for (const char* n : {"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG", "Rome_2.JPG", "notes.txt"})
            dir.write(n);
        W->Renaming->PreviewInBackgroundFrom = inBackgroundFrom;
        ShowAndList(dir);
        Type(W->TxtFindMask, QStringLiteral("IMG_"));
        Type(W->TxtReplaceMask, QStringLiteral("Rome_"));
        QTRY_COMPARE(Summary(), QStringLiteral("2 of 5 files will be renamed, 1 will fail"));
        QSignalSpy reads(W->FileListBox, &TFileListBox::FileListRead);
        Dlg.Answers = {mrYes}; // IMG_2.JPG fails: go on
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QCOMPARE(Dlg.Questions.size(), size_t(1));
        QCOMPARE(reads.count(), 1);
        QCOMPARE(test::ListedNames(W->FileListBox),
                 (QStringList{"IMG_2.JPG", "notes.txt", "Rome_1.JPG", "Rome_2.JPG", "Rome_3.JPG"}));
        // The one name left to rename still fails; nothing else would change.
        QTRY_COMPARE(Summary(), QStringLiteral("0 of 5 files will be renamed, 1 will fail"));
        QVERIFY(Fails("IMG_2.JPG"));
        QCOMPARE(NewName("IMG_2.JPG"), QStringLiteral("Rome_2.JPG"));
        for (const char* renamed : {"Rome_1.JPG", "Rome_3.JPG"}) {
            QVERIFY(!Fails(renamed));
            QCOMPARE(NewName(renamed), QString());
        }
    }

    // Each change another program makes is followed without a new read; the
    // marks shown then are those a dry run over a new read of the folder gives.
    void followedChangesShowWhatADryRunOverANewReadShows() {
        TempDir dir;
        for (const char* n : {"IMG_1", "IMG_2", "IMG_3", "IMG_4", "notes"})
            dir.write(n);
        ShowAndList(dir);
        Type(W->TxtFindMask, QStringLiteral("IMG_"));
        Type(W->TxtReplaceMask, QStringLiteral("R_"));
        QTRY_COMPARE(Summary(), QStringLiteral("4 of 5 files will be renamed"));
        // Each file the batch would work on, with what the list tells of it.
        const auto shown = [&] {
            QStringList rows;
            for (int row = 0; row < W->FileListBox->Count(); ++row) {
                const std::string name = W->FileListBox->Item(row);
                if (name.rfind("IMG_", 0) == 0)
                    rows << QString::fromStdString(name) + (Fails(name.c_str()) ? " fails"
                                                            : NewName(name.c_str()).isEmpty()
                                                                ? ""
                                                                : " -> " + NewName(name.c_str()));
            }
            return rows;
        };
        // The same from a dry run of the rule over a new read of the folder.
        const auto dryRun = [&] {
            TRenameInputs fresh;
            fresh.Items = TNameList(ListFiles(ReadFolder(dir.path()), "*.*"));
            fresh.Directory = dir.path();
            fresh.FindPrefix = "IMG_";
            fresh.ReplacePrefix = "R_";
            const TFolderIndex folder(ReadFolder(dir.path()));
            const TPreview preview = PreviewRenameBatch(fresh, folder, TDiskPathLookup(dir.path()));
            QStringList rows;
            for (const TPreviewItem& item : preview.Items) {
                const std::string name(fresh.Items[item.Index]);
                if (name.rfind("IMG_", 0) == 0)
                    rows << QString::fromStdString(name) +
                                (IsFailure(item.Outcome) ? " fails"
                                 : item.Outcome == TPreviewOutcome::Renamed
                                     ? " -> " + QString::fromStdString(item.NewName)
                                     : "");
            }
            return rows;
        };
        const struct {
            const char* name;
            std::function<void()> change;
        } steps[] = {
            {"a new name taken", [&] { dir.write("R_2"); }},
            {"a listed file removed", [&] { QVERIFY(::unlink((dir / "IMG_3").c_str()) == 0); }},
            {"a file added that the batch takes", [&] { dir.write("IMG_5"); }},
            {"the taker of a new name gone again",
             [&] { QVERIFY(::unlink((dir / "R_2").c_str()) == 0); }},
            {"a folder takes a new name", [&] { dir.mkdir("R_4"); }},
            // A hidden link keeps IMG_1's inode in use, so that the file made
            // again under its name is another one.
            {"a hidden name made",
             [&] { QVERIFY(::link((dir / "IMG_1").c_str(), (dir / ".keep").c_str()) == 0); }},
            {"a listed file made again under its name",
             [&] {
                 QVERIFY(::unlink((dir / "IMG_1").c_str()) == 0);
                 dir.write("IMG_1");
             }},
        };
        QSignalSpy reads(W->FileListBox, &TFileListBox::FileListRead);
        for (const auto& step : steps) {
            const test::TRowTrace trace(step.name);
            step.change();
            QTRY_COMPARE_WITH_TIMEOUT(shown(), dryRun(), 2000);
        }
        QCOMPARE(reads.count(), 0); // every change followed, none read whole
    }

    void theListFollowsChangesOnDiskKeepingSelectionAndScroll() {
        TempDir dir;
        for (int i = 1; i <= 40; ++i)
            dir.write("a" + std::to_string(i));
        ShowAndList(dir);
        Type(W->TxtFindMask, QStringLiteral("a"));
        Type(W->TxtReplaceMask, QStringLiteral("b"));
        QCOMPARE(Summary(), QStringLiteral("40 of 40 files will be renamed"));
        W->FileListBox->SetSelected(Row("a2"), true);
        W->FileListBox->SetSelected(Row("a30"), true);
        W->FileListBox->verticalScrollBar()->setValue(5);
        QSignalSpy reads(W->FileListBox, &TFileListBox::FileListRead);
        QSignalSpy changes(W->FileListBox, &TFileListBox::FolderChanged);

        // Another program takes b2 and removes a30 (selected) and a31.
        dir.write("b2");
        QVERIFY(::unlink((dir / "a30").c_str()) == 0);
        QVERIFY(::unlink((dir / "a31").c_str()) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(
            Summary(), QStringLiteral("0 of 39 files will be renamed, 1 will fail"), 1000);
        QVERIFY(Fails("a2"));
        QCOMPARE(Row("a30"), -1);
        QVERIFY(Row("b2") >= 0);
        QCOMPARE(W->FileListBox->SelCount(), 1);
        QVERIFY(W->FileListBox->Selected(Row("a2")));
        QCOMPARE(W->FileListBox->verticalScrollBar()->value(), 5);
        QCOMPARE(reads.count(), 0); // followed name by name, not read again

        // A burst: two hundred files at once come as few updates, each name in its place.
        changes.clear();
        for (int i = 100; i < 300; ++i)
            dir.write("c" + std::to_string(i));
        QTRY_COMPARE_WITH_TIMEOUT(W->FileListBox->Count(), 239, 2000);
        QTest::qWait(2 * TFolderWatch::LatestMs);
        QVERIFY2(changes.count() <= 5, qPrintable(QString::number(changes.count())));
        QCOMPARE(reads.count(), 0);
        // The rows in the order a new read of the folder gives them.
        QStringList read;
        for (const TDirEntry& e : ReadFileEntries(dir.path(), "*.*"))
            read << e.text;
        QCOMPARE(test::ListedNames(W->FileListBox), read);

        // Hidden names and folders are not listed, but a folder still takes a new name.
        W->FileListBox->UnselectAll();
        dir.write(".hidden");
        dir.mkdir("b3");
        QTRY_VERIFY_WITH_TIMEOUT(Fails("a3"), 1000);
        QCOMPARE(W->FileListBox->Count(), 239);

        // Rename follows the folder as it is now: a2 fails, a1 goes.
        W->FileListBox->UnselectAll();
        W->FileListBox->SetSelected(Row("a1"), true);
        W->FileListBox->SetSelected(Row("a2"), true);
        Dlg.Answers = {mrYes};
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QCOMPARE(Dlg.Questions.size(), size_t(1));
        QVERIFY(Dlg.Questions[0].Msg.contains(QStringLiteral("/a2\rto b2\r")));
        QCOMPARE(dir.read("b1"), std::string("x"));
    }

    void atTwentyPointsNothingIsCut() {
        TempDir dir;
        for (const char* n : {"IMG_5", "IMG_6", "P_6"})
            dir.write(n);
        ShowAndList(dir);
        QFont big = W->FontDialog->Font();
        big.setPointSize(20);
        W->FontDialog->SetFont(big);
        W->ApplyFont();
        Type(W->TxtFindMask, QStringLiteral("IMG_"));
        Type(W->TxtReplaceMask, QStringLiteral("P_"));
        Focus("IMG_6");
        const QFontMetrics fm(big);
        QListView* list = W->FileListBox;
        QVERIFY(list->visualRect(list->model()->index(0, 0)).height() >= fm.height());
        QVERIFY(W->LblPreview->height() >= fm.height());
        QCOMPARE(W->LblPreview->font().pointSize(), 20);
        QCOMPARE(W->LblFileStatus->font().pointSize(), 20);
        QVERIFY(W->LblFileStatus->height() >= fm.height());
        QVERIFY(W->LblFileStatus->isVisible());
        // The summary's strip grew: no control of the panel lies over it.
        for (QWidget* w : W->PnlDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w != W->LblPreview && w->isVisible())
                QVERIFY2(!w->geometry().intersects(W->LblPreview->geometry()),
                         w->metaObject()->className());
        }
        QVERIFY(W->PnlDialog->rect().contains(W->LblPreview->geometry()));

        // The window, made at its default size, grew so that the list keeps
        // room for its rows: a few of them, whole, beside the status line.
        QTRY_VERIFY(list->viewport()->height() >=
                    TMainWindow::MinListRows *
                        list->visualRect(list->model()->index(0, 0)).height());
        QVERIFY(W->height() > TMainWindow::MinOuterHeight);
        for (QWidget* part : std::initializer_list<QWidget*>{W->PnlFileMask, W->PnlFileFilter,
                                                             W->LblFileStatus, W->FileListBox})
            QVERIFY2(W->GrpFile->rect().contains(part->geometry()),
                     part->metaObject()->className());
        QVERIFY(W->TxtFileMask->height() >= fm.height());
        QVERIFY(W->FilterComboBox->height() >= fm.height());
        QVERIFY(W->PnlFileMask->rect().contains(W->TxtFileMask->geometry()));
        QVERIFY(W->PnlFileFilter->rect().contains(W->FilterComboBox->geometry()));
        QVERIFY(W->centralWidget()->rect().contains(W->PnlDialog->geometry()));

        // Back at the design font the window may be made small again.
        QFont design = big;
        design.setPixelSize(13);
        W->FontDialog->SetFont(design);
        W->ApplyFont();
        QCOMPARE(W->MinOuterSize(), QSize(TMainWindow::MinOuterWidth, TMainWindow::MinOuterHeight));
    }

    void followsMaskFontAndShowsOddBytesEscaped() {
        TempDir dir;
        dir.write("a\xff.txt");
        dir.write("b.dat");
        ShowAndList(dir);
        Type(W->TxtReplaceMask, QStringLiteral("x"));
        QCOMPARE(NewName("a\xff.txt"), QStringLiteral("xa\\xff.txt"));
        QCOMPARE(Summary(), QStringLiteral("2 of 2 files will be renamed"));

        W->FileListBox->SetMask(QStringLiteral("*.txt"));
        QCOMPARE(Summary(), QStringLiteral("1 of 1 file will be renamed"));

        // A font that changes the items' height reads the list again.
        QFont big = W->FileListBox->font();
        big.setPixelSize(big.pixelSize() > 0 ? big.pixelSize() * 2 : 30);
        W->FileListBox->setFont(big);
        QCOMPARE(NewName("a\xff.txt"), QStringLiteral("xa\\xff.txt"));
        QCOMPARE(Summary(), QStringLiteral("1 of 1 file will be renamed"));

        // A file added since is seen with the next read.
        dir.write("c.txt");
        W->FileListBox->RereadFileList();
        QCOMPARE(Summary(), QStringLiteral("2 of 2 files will be renamed"));
    }
};

QTEST_MAIN(TestPreview)
#include "test_preview.moc"
