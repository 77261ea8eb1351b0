// An HTTP request and its response, as both the listener and the client see them.
#pragma once

#include <QByteArray>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vellum::http {

enum class Status {
    Ok = 200,
    Found = 302,
    SeeOther = 303,
    NotModified = 304,
    BadRequest = 400,
    Unauthorized = 401,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    NotAcceptable = 406,
    Conflict = 409,
    ContentTooLarge = 413,
    UnsupportedMediaType = 415,
    TooManyRequests = 429,
    InternalServerError = 500,
    ServiceUnavailable = 503,
};

struct Header
{
    QByteArray name;
    QByteArray value;
};
using Headers = QList<Header>;

// The value of the first header of that name, in any letter case; empty when there is none.
QByteArray FindHeader(const Headers& headers, QByteArrayView name);

struct Request
{
    QByteArray method = "GET";
    // Path and query as they travel, still percent-encoded: "/EN/a%20b.css?x=1".
    QByteArray target = "/";
    Headers headers;
    QByteArray body;
    // The sender's address. Only the listener fills it in.
    QByteArray peer;
    // True once the sender has closed its connection, so that no answer can reach it any more. Only the listener can
    // tell; without one, the sender is taken to wait.
    std::function<bool()> senderGone = [] { return false; };
    // When the listener had all of it. Only a listener, which can ask the handler again later (AskAgainLater), sets
    // it.
    std::optional<std::chrono::steady_clock::time_point> arrived;

    QByteArray Path() const;  // decoded
    QByteArray Query() const; // still encoded, without the "?"
};

class AnswerHold;

struct Response
{
    Status status = Status::Ok;
    Headers headers;
    QByteArray body;
    // What the answer holds until it has been sent, when its owner may want that back sooner; see AnswerHold.
    std::shared_ptr<AnswerHold> hold;
};

Response PlainText(Status status, const QByteArray& text);

} // namespace vellum::http
