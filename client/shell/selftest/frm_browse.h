// The window in which the self-test drives a Browser, or a Display by itself.
#pragma once

#include "client/shell/browser.h"
#include "client/shell/display.h"

#include <QHBoxLayout>

namespace vellum::client {

class frmBrowse : public QWidget
{
public:
    frmBrowse()
    {
        setWindowTitle("Vellum self-test");
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(&ctlBrowser, 2);
        layout->addWidget(&Display1, 1);
        resize(1200, 700);
    }

    Browser ctlBrowser;
    Display Display1;
};

} // namespace vellum::client
