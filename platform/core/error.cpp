/*
 * Builds the platform's errors: the constructor that takes only a code supplies the source and,
 * for an empty description, the standard text, then delegates to the one that stores everything.
 */
#include "platform/core/error.h"

namespace vellum {

namespace {

QString StandardText(ErrorCode code)
{
    switch (code) {
    case ErrorCode::InvalidArgument:
        return "Invalid argument";
    case ErrorCode::Overflow:
        return "Overflow";
    case ErrorCode::OutOfRange:
        return "Index out of range";
    case ErrorCode::TypeMismatch:
        return "Type mismatch";
    case ErrorCode::FileNotFound:
        return "File not found";
    case ErrorCode::InputOutput:
        return "Input or output failed";
    case ErrorCode::PathNotFound:
        return "Path not found";
    case ErrorCode::ObjectNotSet:
        return "Object not set";
    case ErrorCode::InvalidUseOfNull:
        return "Invalid use of Null";
    case ErrorCode::DuplicateKey:
        return "The key is already in use";
    case ErrorCode::Internal:
        break;
    }
    // Internal ends up here, and so does a number cast to ErrorCode that has no case above.
    return "Internal error";
}

} // namespace

// m_what reads the member, since the parameter has been moved from by then; m_description must
// therefore stay declared before it.
Error::Error(qint32 number, QString source, QString description)
    : m_number(number)
    , m_source(std::move(source))
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

Error::Error(ErrorCode code, const QString& description)
    : Error(code, "Vellum", description.isEmpty() ? StandardText(code) : description)
{
}

} // namespace vellum
