// The preview of the next Rename in the window: typed prefixes, the case
// choice, Ignore Case, the selection and the switch, read through the list's
// model and the summary line.
#include "FileListBox.h"
#include "RenamePreview.h"
#include "Tamvolo0.h"
#include "Tamvolo1.h"
#include "TempDir.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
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

    // A long list walks the dry run in the background: the typing is never
    // held up, and what shows in the end is the walk of the last keystroke.
    void longListShowsTheWalkOfTheLastKeystroke() {
        TempDir dir;
        for (const char* n :
             {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "Rome_0002.JPG", "notes.txt"})
            dir.write(n);
        W->PreviewInBackgroundFrom = 0;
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
