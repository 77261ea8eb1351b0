// Shows the health of the connection: by the picture of the root node, and in words in a balloon over the tree.
#pragma once

#include "archive/client/fwd.h"
#include "platform/core/error.h"

#include <QPointer>

namespace vellum::client {

class BalloonTip;
class SchemaNodes;

inline constexpr auto CannotConnectText = "Cannot connect to server.";

class RootStatus
{
public:
    explicit RootStatus(SchemaNodes& nodes);

    // True when there is a problem: no working connection, or an error that says the way to the archive has failed.
    bool Update(const QRXConnection* connection, const std::optional<Error>& error);

    // Under the root and in the balloon. The root keeps its picture.
    void ShowError(const QString& text, const QString& source);

private:
    void ShowBalloon(const QString& text);

    SchemaNodes& m_nodes;
    QPointer<BalloonTip> m_balloon; // ends with the view
};

} // namespace vellum::client
