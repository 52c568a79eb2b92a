# The Debian package, built by CPack (`cpack -G DEB` in the build folder;
# scripts/package.sh does it from a Release build):
# morvane-messenger_<version>_<arch>.deb with everything the install rules in
# desktop/ put in place, its run-time dependencies computed from the program's
# shared libraries by dpkg-shlibdeps.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "morvane-messenger")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Morvane Messenger team")
set(CPACK_PACKAGE_CONTACT "${MORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "in-game mail client for the Morvane browser game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Morvane Messenger composes one message (recipients, subject, text) and delivers\n"
       "it to up to 99 players through the mail script of the game's web server. It\n"
       "keeps the sender profile and an address book of fellow players in two small\n"
       "text files; toolbar buttons insert emoticons and the game's forum tags. The\n"
       "user interface is German.")
set(CPACK_DEBIAN_PACKAGE_SECTION "mail")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The installed files use the prefix given when configuring.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts in the windows (buttons, system errors) in German; libcurl
# comes from the library scan, which sees it linked by the transport module,
# and so does Hunspell. The German dictionary is only read: without it the
# program runs on with spell checking greyed. Wayland desktops show the
# program natively with Qt's Wayland plugin, others through X11.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, hunspell-de-de")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
