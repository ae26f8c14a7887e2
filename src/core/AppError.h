#pragma once

#include <QString>
#include <stdexcept>

// An error an operation could not handle; caught at the operation's edge and
// shown to the user (message box, or stderr on the command line).
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
