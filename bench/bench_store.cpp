// Loading and saving the settings in a store file that other programs share,
// against the least any save must do: read the file, decode it, and write it
// back to a new file with one sync.
#include "BenchDirs.h"
#include "RegistryIniFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using tamvolo::TRegistryIniFile;
using tamvolo::bench::MakeScratchDir;
using tamvolo::bench::RemoveTree;

// The key written at the end of the store file spells this same path with backslashes.
const QString StoreName = QStringLiteral("/opt/tamvolo/bin/tamvolo.ini");

// n keys of other programs, each with a text, a number and wrapped binary
// data as regedit writes them, and this program's key, whose values the
// first round writes.
QByteArray MakeStoreFile(int n) {
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
    for (int i = 0; i < n; ++i) {
        // Each i gives its own key: i = 23 names Vendor2\Product3, and with n = 10000 the last is
        // Vendor999\Product9.
        text += QStringLiteral("[HKEY_CURRENT_USER\\Software\\Vendor%1\\Product%2\\Settings]\r\n")
                    .arg(i / 10)
                    .arg(i % 10);
        text +=
            QStringLiteral("\"Path\"=\"C:\\\\Program Files\\\\Vendor%1\\\\Product\"\r\n").arg(i);
        // Eight lowercase hex digits, zero-padded: i = 255 writes dword:000000ff.
        text += QStringLiteral("\"Count\"=dword:%1\r\n").arg(i, 8, 16, QChar(u'0'));
        // Every key gets the same binary value, split over two lines with a trailing backslash as
        // a continuation.
        text += QStringLiteral(
            "\"Window\"=hex:2c,00,00,00,00,00,00,00,01,00,00,00,ff,ff,ff,ff,ff,ff,ff,ff,\\\r\n"
            "  ff,ff,ff,ff,ff,ff,ff,ff,5a,00,00,00,3c,00,00,00,a6,03,00,00,1c,02,00,00\r\n\r\n");
    }
    text += QStringLiteral("[HKEY_CURRENT_USER\\opt\\tamvolo\\bin\\tamvolo.ini]\r\n\r\n");
    QStringEncoder enc(QStringEncoder::Utf16LE);
    // The byte-order mark is put ahead of the encoded text by hand.
    return QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
}

struct TStoreDir {
    // Any failure to write the file aborts the run, as timings on a partial store would mean
    // nothing.
    explicit TStoreDir(int n) : Dir(MakeScratchDir()) {
        QFile f(Path());
        if (!f.open(QIODevice::WriteOnly) || f.write(MakeStoreFile(n)) < 0)
            std::abort();
        // One save first, so that every round rewrites a file of the same size.
        TRegistryIniFile store(StoreName, Path());
    }
    // The scratch folder and everything in it go when the benchmark ends.
    ~TStoreDir() { RemoveTree(Dir); }
    QString Path() const { return QString::fromStdString(Dir + "/registry.reg"); }
    std::string Dir;
};

// Each round loads the store from its file, reads thirteen values across three sections, writes
// the same thirteen and saves. Its time is compared with BM_StoreFloor's.
void BM_StoreLoadSave(benchmark::State& state) {
    TStoreDir dir(int(state.range(0)));
    const QString path = dir.Path();
    const QString position = QStringLiteral("Position"), font = QStringLiteral("Font"),
                  options = QStringLiteral("Options");
    const char* numbers[] = {"Left", "Top", "Width", "Height", "DirWidth"};
    const char* switches[] = {"Bold", "Italic"};
    const char* optionNames[] = {"Toolbar", "Hints", "IgnoreCase"};
    // Carried into the written values, so each round writes numbers and switches that differ from
    // the round before.
    int round = 0;
    for (auto _ : state) {
        TRegistryIniFile store(StoreName, path);
        int sum = 0;
        for (const char* n : numbers)
            sum += store.ReadInteger(position, n, 0);
        sum += store.ReadString(font, QStringLiteral("Name"), QString()).size();
        sum += store.ReadInteger(font, QStringLiteral("Size"), 0);
        sum += store.ReadInteger(font, QStringLiteral("Color"), 0);
        for (const char* s : switches)
            sum += store.ReadBool(font, s, false);
        for (const char* o : optionNames)
            sum += store.ReadBool(options, o, false);
        // Keeps the reads from being dropped as unused.
        benchmark::DoNotOptimize(sum);
        ++round;
        for (const char* n : numbers)
            store.WriteInteger(position, n, round);
        store.WriteString(font, QStringLiteral("Name"), QStringLiteral("DejaVu Sans"));
        store.WriteInteger(font, QStringLiteral("Size"), 10);
        store.WriteInteger(font, QStringLiteral("Color"), round);
        for (const char* s : switches)
            store.WriteBool(font, s, round % 2);
        for (const char* o : optionNames)
            store.WriteBool(options, o, round % 2);
        store.UpdateFile();
    }
}
// Runs on a store holding 10000 keys of other programs, reported in milliseconds.
BENCHMARK(BM_StoreLoadSave)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: one read of the whole file, a decode of everything after the 2-byte mark, a
// re-encode, and a write to a fresh file followed by one fsync.
void BM_StoreFloor(benchmark::State& state) {
    TStoreDir dir(int(state.range(0)));
    const QString path = dir.Path();
    const QByteArray copy = QFile::encodeName(path + QStringLiteral(".floor"));
    for (auto _ : state) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray bytes = in.readAll();
        QStringDecoder dec(QStringDecoder::Utf16LE);
        // mid(2) skips the byte-order mark, which the re-encode below adds back.
        const QString text = dec(bytes.mid(2));
        QStringEncoder enc(QStringEncoder::Utf16LE);
        const QByteArray out = QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
        ::unlink(copy.constData());
        // O_EXCL makes every round create a new file rather than overwrite one.
        const int fd = ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, out.constData(), std::size_t(out.size())) != out.size() ||
            ::fsync(fd) != 0)
            std::abort();
        ::close(fd);
    }
}
// Same key count as BM_StoreLoadSave, so the two times compare on equal files.
BENCHMARK(BM_StoreFloor)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
