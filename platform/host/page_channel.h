// The one object that is published to the web engine. Only scripts/relay.js can reach it.
#pragma once

#include <QObject>

namespace vellum {

// `document` tells apart the messages of a page that is going from those of the page that follows it.
class PageChannel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void Open(const QString& document) { emit Opened(document); }
    Q_INVOKABLE void Post(const QString& document, const QString& json) { emit FromPage(document, json); }

signals:
    void Opened(const QString& document);
    void FromPage(const QString& document, const QString& json);
    void ToPage(const QString& document, const QString& json);
};

} // namespace vellum
