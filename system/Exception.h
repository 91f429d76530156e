#pragma once

#include <QString>
#include <exception>

namespace tamvolo {

// A platform failure carrying the message the user is shown.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : Msg(std::move(message)), Utf8(Msg.toUtf8()) {}
    const QString& Message() const noexcept { return Msg; }
    const char* what() const noexcept override { return Utf8.constData(); }

private:
    QString Msg;
    QByteArray Utf8;
};

} // namespace tamvolo
