// The General tab of the properties dialog: what an element is, where it lies, and its description.
#pragma once

#include "archive/client/fwd.h"

#include <QWidget>

class QFormLayout;

namespace vellum {
class QRXElement;
}

namespace vellum::client {

class GeneralPage : public QWidget
{
    Q_OBJECT

public:
    GeneralPage(const QRXConnection* connection, const QRXItem& item);
    GeneralPage(const QRXConnection* connection, const QRXAttribute& attribute);

    // Exactly the element's own, line ends included, until the user has typed.
    QString Description() const { return m_description; }

signals:
    void Edited();

private:
    struct Kind
    {
        const char* typeText;
        const char* topLevelText;
    };

    GeneralPage(const QRXConnection* connection, const QRXElement& element, Kind kind, bool editable);

    void AddRow(const QString& caption, QWidget* field);

    QFormLayout* m_rows;
    QString m_description;
};

} // namespace vellum::client
