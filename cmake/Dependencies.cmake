# The libraries we build on. packages.txt lists the Debian packages that provide them.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg PrintSupport WebEngineWidgets WebChannel Test)
find_package(CURL REQUIRED)
find_package(GTest REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(LibXslt REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)

find_package(PkgConfig REQUIRED)
pkg_check_modules(Microhttpd REQUIRED IMPORTED_TARGET libmicrohttpd)
pkg_check_modules(Sodium REQUIRED IMPORTED_TARGET libsodium)

find_library(QCUSTOMPLOT_LIBRARY QCustomPlotQt6 REQUIRED)
