# Installation and the Debian package: the program, its user guide, a menu
# entry and an icon where a desktop looks for them.
include(GNUInstallDirs)

install(TARGETS veldana-client RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program finds its guide at ../share/veldana-client/guide from its bin.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION ${CMAKE_INSTALL_DATADIR}/veldana-client/guide)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/veldana-client.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/veldana-client.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The user timers of the exchange that runs on its own; the program enables
# them for its user (systemctl --user) when the service page asks.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/systemd/veldana-client-exchange.service
              ${PROJECT_SOURCE_DIR}/packaging/systemd/veldana-client-exchange.timer
              ${PROJECT_SOURCE_DIR}/packaging/systemd/veldana-client-poll.service
              ${PROJECT_SOURCE_DIR}/packaging/systemd/veldana-client-poll.timer
        DESTINATION lib/systemd/user)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veldana-client)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Veldana")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pharmacy ordering client for a wholesale drug distributor")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # veldana-client_1.9.45_amd64.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Veldana client developers <dev@veldana.local>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pharmacy ordering client for a wholesale drug distributor
 Вельдана-Клиент downloads and browses the distributor's price list, sends
 orders and tracks their acceptance, receives electronic invoices and
 rejections, prices invoice lines under the regulated margins and prints the
 pharmacy's documents (TORG-12, pricing sheets, price tags). Russian interface.")
# The libraries it links, found by dpkg-shlibdeps; and what it loads at run
# time that no linker sees: Qt's SQLite driver and the fonts its documents ask for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6charts6, fonts-liberation, libzint2.11, libxlsxwriter4")
# Remote help, opening the guide and addresses, Qt's own dialogs in Russian.
# CUPS for the printers; systemd for the scheduled exchange.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "x11vnc, xdg-utils, qt6-translations-l10n, cups, systemd")
include(CPack)
