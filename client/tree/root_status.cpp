/*
 * Turns the state of the connection and its last error into one of three root pictures and a
 * balloon. Update takes the first problem that applies, while ShowError skips that choice and
 * writes a status child under the root. Both work on the one balloon that m_balloon tracks.
 */
#include "client/tree/root_status.h"

#include "archive/client/connection.h"
#include "client/foundation/balloon_tip.h"
#include "client/tree/schema_nodes.h"

namespace vellum::client {

namespace {

constexpr qint32 FirstWarning = ObjectErrorBase + 1;
constexpr qint32 LastWarning = ObjectErrorBase + 11;

// Both ends count: ObjectErrorBase + 11 is a warning, and + 12 is none unless the source matches.
bool IsWarning(const Error& error)
{
    return (error.Number() >= FirstWarning && error.Number() <= LastWarning) || error.Source() == "Microsoft ADO/RDS";
}

struct Problem
{
    const char* image;
    QString text;
};

// The order matters: the pointer is tested before State() is called on it, and an error is looked
// at only while the connection is up.
std::optional<Problem> ProblemOf(const QRXConnection* connection, const std::optional<Error>& error)
{
    if (!connection)
        return Problem{image_key::RootBad, "Not connected to server."};
    if (connection->State() != ConnectionState::Connected)
        return Problem{image_key::RootBad, CannotConnectText};
    if (error && IsWarning(*error))
        return Problem{image_key::RootWarn, error->Description()};
    return std::nullopt;
}

} // namespace

RootStatus::RootStatus(SchemaNodes& nodes)
    : m_nodes(nodes)
{
}

bool RootStatus::Update(const QRXConnection* connection, const std::optional<Error>& error)
{
    const auto problem = ProblemOf(connection, error);

    const QString image = problem ? problem->image : image_key::RootOk;
    if (auto* root = m_nodes.View().Find(RootKey); root && root->Image() != image)
        root->SetImages(image, image);

    // A problem with an empty text shows no new balloon and leaves the present one, but the result
    // is still true.
    if (!problem)
        RemoveToolTip(m_balloon);
    else if (!problem->text.isEmpty())
        ShowBalloon(problem->text);
    return problem.has_value();
}

void RootStatus::ShowError(const QString& text, const QString& source)
{
    m_nodes.SetStatusNode(RootKey, source.isEmpty() ? text : text + " [" + source + "]", image_key::NodeWarn);
    ShowBalloon(source.isEmpty() ? text : text + "\r\n" + source);
}

void RootStatus::ShowBalloon(const QString& text)
{
    auto& view = m_nodes.View();
    ShowBalloonTip(m_balloon, view, text, view.rect(), view.width() / 2,
                   "An error occurred while processing your request", BalloonIcon::Warning);
}

} // namespace vellum::client
