#pragma once

#include "Exception.h"

#include <QString>
#include <functional>
#include <ostream>

namespace tamvolo::test {

// The message of the Exception the call throws, or a marker when none.
inline QString ThrownMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<nothing thrown>");
}

} // namespace tamvolo::test

// Shows a QString in a failed expectation as its text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
