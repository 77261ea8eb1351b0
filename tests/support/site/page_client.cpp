/*
 * Sends requests through one HTTP client and carries cookies from each response to the next
 * request. Get, Post and the login all go through Send, so they share the same headers and cookie
 * jar. A login first fetches the login page for its key, then posts the enciphered password.
 */
#include "tests/support/site/page_client.h"

#include "webserver/login/cipher.h"

namespace vellum::test {

QString Page::SetCookie(const char* name) const
{
    for (const auto& header : headers) {
        // The '=' keeps a name from matching a longer one that begins with it. The whole header
        // value is returned, attributes included.
        if (header.name == "Set-Cookie" && header.value.startsWith(QByteArray(name) + '='))
            return header.value;
    }
    return {};
}

QString Page::Message() const
{
    // What follows the id still holds the rest of the opening tag, so the text up to the first '>'
    // is dropped.
    return Between(R"(id="message")", "<").section(u'>', 1);
}

QString Page::Between(const QString& before, const QString& after) const
{
    // Takes what follows the first occurrence of `before`, up to the next `after`; empty when
    // `before` does not occur.
    return text.section(before, 1).section(after, 0, 0);
}

PageClient::PageClient(const QString& serverUrl, std::chrono::milliseconds timeOut)
    : m_client(std::make_unique<http::Client>(serverUrl, timeOut))
{
}

Page PageClient::Send(http::Request request)
{
    for (const auto& [name, value] : headers.asKeyValueRange())
        request.headers.append({name, value});
    QByteArrayList pairs;
    for (const auto& [name, value] : cookies.asKeyValueRange())
        pairs << name + '=' + value;
    // All cookies go into a single header, as in "a=1; b=2", and none is sent when the jar is
    // empty.
    if (!pairs.isEmpty())
        request.headers.append(http::Header{"Cookie", pairs.join("; ")});

    const auto response = m_client->Send(request);
    for (const auto& [header, cookie] : response.headers) {
        if (header != "Set-Cookie")
            continue;
        const auto name = cookie.first(cookie.indexOf('='));
        // For "sid=a1; path=/" the name is "sid", the part before the semicolon "sid=a1", and
        // slicing off four characters leaves "a1".
        cookies.insert(name, cookie.first(cookie.indexOf(';')).sliced(name.size() + 1));
        // An expiry date in January 1980 is how a cookie is deleted here, so it leaves the jar
        // again at once.
        if (cookie.contains("Jan 1980"))
            cookies.remove(name);
    }
    return {static_cast<int>(response.status), QString::fromUtf8(response.body), response.headers};
}

Page PageClient::Get(const QString& target)
{
    return Send({.target = target.toUtf8()});
}

Page PageClient::Post(const QString& target, const pages::NamedValues& form)
{
    const http::Header contentType{"Content-Type", "application/x-www-form-urlencoded"};
    return Send({"POST", target.toUtf8(), {contentType}, pages::EncodeValues(form)});
}

QString PageClient::Encipher(const QString& password)
{
    // Fetches the login page anew on each call, which may also change the cookies; a key that is
    // not a number counts as 0.
    return webserver::EncryptString(password, Get("/?WCI=Login").Between("data-key=\"", "\"").toInt());
}

Page PageClient::LogIn(const QString& userName, const QString& password, bool remember)
{
    return Post("/?WCI=Login&WCE=Submit",
                {{"UN", userName}, {"Encoded", Encipher(password)}, {"Cookies", remember ? "ON" : ""}});
}

} // namespace vellum::test
