# `cpack -G DEB` in the build folder makes the Debian package of both programs (scripts/package
# does it and names the file). The libraries the programs link are found by dpkg-shlibdeps; the
# packages they need at run time without linking them are named here.
set(CPACK_PACKAGE_NAME "sonarod")
set(CPACK_PACKAGE_VENDOR "SonaroD")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "melody viewer of recordings and drawing-to-MIDI converter")
set(CPACK_PACKAGE_DESCRIPTION "SonaroD analyses a recording with 74 note filters every 20 ms and shows
the levels as a scrolling colour graph, plays it with a play line, and lets the user draw beat
lines and note marks over it. sdw2mid turns the drawing into a Standard MIDI File.")
set(CPACK_PACKAGE_CONTACT "SonaroD maintainers <sonarod@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The programs without their debugging information (a RelWithDebInfo build is 10 times larger).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins (the window), Qt's Japanese translations (its dialogs' buttons), a General
# MIDI SoundFont for the built-in synthesiser, and the Japanese font the windows ask for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fluid-soundfont-gm | timgm6mb-soundfont, fonts-ipafont-gothic")
include(CPack)
