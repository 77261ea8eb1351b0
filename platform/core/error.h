// The one error type: a number that callers can tell causes apart by, where it arose, and what to tell the user.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>

namespace vellum {

// The numbers of the platform's own errors. Other layers define theirs in enums of their own.
enum class ErrorCode : qint32 {
    InvalidArgument = 5,
    Overflow = 6,
    OutOfRange = 9,
    TypeMismatch = 13,
    Internal = 51,
    FileNotFound = 53,
    InputOutput = 57,
    PathNotFound = 76,
    ObjectNotSet = 91,
    InvalidUseOfNull = 94,
    DuplicateKey = 457,
};

class Error : public std::exception
{
public:
    Error(qint32 number, QString source, QString description);

    template <typename Code>
    Error(Code code, QString source, QString description) requires std::is_enum_v<Code>
        : Error(static_cast<qint32>(code), std::move(source), std::move(description))
    {
    }

    // An error of the platform. Without a description it gets the code's standard text.
    explicit Error(ErrorCode code, const QString& description = {});

    qint32 Number() const { return m_number; }
    const QString& Source() const { return m_source; }
    const QString& Description() const { return m_description; }

    template <typename Code>
    bool Is(Code code) const
    {
        return m_number == static_cast<qint32>(code);
    }

    const char* what() const noexcept override { return m_what.constData(); }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};

// Turns a look-up that may raise into one that may give nothing: null, false, 0 or empty.
template <typename LookUp>
auto OrNothing(LookUp&& lookUp) -> std::decay_t<decltype(lookUp())>
{
    try {
        return lookUp();
    } catch (const Error&) {
        return {};
    }
}

// Runs a step and gives back its error, if it raised one.
template <typename Step>
std::optional<Error> Attempt(Step&& step)
{
    try {
        step();
        return std::nullopt;
    } catch (const Error& error) {
        return error;
    }
}

} // namespace vellum
