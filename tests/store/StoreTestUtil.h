#pragma once

#include "Exception.h"
#include "RegistryIniFile.h"
#include "TempDir.h"
#include "ThrownMessage.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <functional>
#include <gtest/gtest.h>

namespace tamvolo::test {

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray DataFile(const char* name) {
    return ReadBytes(QStringLiteral(STORE_TEST_DATA "/") + QLatin1String(name));
}

// Text as the registry editor writes it: UTF-16LE with BOM.
inline QByteArray Utf16Reg(const QString& text) {
    QStringEncoder enc(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
}

// A scratch directory holding a store file; puts back the real file
// operations after a test replaced them.
class StoreTest : public ::testing::Test {
protected:
    void TearDown() override { StoreIo() = SystemStoreIo(); }
    QString StorePath() const { return QString::fromStdString(Dir / "registry.reg"); }
    QByteArray Stored() const { return ReadBytes(StorePath()); }
    TempDir Dir;
};

} // namespace tamvolo::test
