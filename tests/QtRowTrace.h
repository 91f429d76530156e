#pragma once

#include <QDebug>
#include <QString>
#include <QTest>
#include <utility>

namespace tamvolo::test {

// Names the row of a loop table in a Qt Test function, as SCOPED_TRACE does
// for GoogleTest: a failed QCOMPARE or QVERIFY returns from the function, and
// on the way out the row it stopped in is said after the failure.
class TRowTrace {
public:
    explicit TRowTrace(QString row) : Row(std::move(row)) {}
    ~TRowTrace() {
        if (QTest::currentTestFailed())
            qInfo().noquote() << "in the table's row:" << Row;
    }
    TRowTrace(const TRowTrace&) = delete;
    TRowTrace& operator=(const TRowTrace&) = delete;

private:
    QString Row;
};

} // namespace tamvolo::test
