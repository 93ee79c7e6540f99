# Installing the native program (`make install`) and packaging it for Debian (`make deb`, CPack's
# DEB generator): the program in PREFIX/games, its data in PREFIX/share/card-duel-tutorial, a
# menu entry, icons in the hicolor theme, AppStream metadata and a manual page.
include(GNUInstallDirs)

set(TUTORIAL_PACKAGE card-duel-tutorial)
set(TUTORIAL_VERSION 0.1.0)
set(TUTORIAL_RELEASE_DATE 2026-12-26)
set(TUTORIAL_RELEASE_DATE_RFC "Sat, 26 Dec 2026 12:00:00 +0000")
set(TUTORIAL_MAINTAINER "Card Duel Tutorial developers <dev@cardduel.example>" CACHE STRING
    "The package's maintainer, as \"Name <address>\"")

set(TUTORIAL_INSTALL_BINDIR games)
set(TUTORIAL_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/${TUTORIAL_PACKAGE})
# The installed program looks for its data relative to its own folder, so that a tree installed
# under any prefix, or unpacked under another root, finds it.
file(RELATIVE_PATH TUTORIAL_DATA_FROM_BIN /${TUTORIAL_INSTALL_BINDIR} /${TUTORIAL_INSTALL_DATADIR})
target_compile_definitions(appshell PRIVATE TUTORIAL_INSTALLED_DATA="${TUTORIAL_DATA_FROM_BIN}")

# The icons, drawn from the title pictures once the art is drawn: build/icons/icon-N.png and the
# phone's maskable and touch icons (the browser build takes them from there too).
set(TUTORIAL_ICON_SIZES 16 24 32 48 64 128 192 256 512)
if(TUTORIAL_BUILD_ART)
  set(ICON_STAMP ${CMAKE_BINARY_DIR}/icons/done.stamp)
  add_custom_command(OUTPUT ${ICON_STAMP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/icons
    COMMAND artgen --icons ${CMAKE_BINARY_DIR}/icons --art ${CMAKE_BINARY_DIR}/data/art
    COMMAND ${CMAKE_COMMAND} -E touch ${ICON_STAMP}
    # The two pictures rather than the art's stamp: a second target depending on another's
    # output would run its command twice at once.
    DEPENDS artgen ${CMAKE_BINARY_DIR}/data/art/bg_title.webp ${CMAKE_BINARY_DIR}/data/art/title_logo.webp
    COMMENT "Drawing the app icons")
  add_custom_target(game_icons ALL DEPENDS ${ICON_STAMP})
  add_dependencies(game_icons game_art)
  add_dependencies(game_data game_icons)
endif()

# The manual page and the changelog, compressed as Debian keeps them (no time stamp inside).
set(PKG_OUT ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${PKG_OUT}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${TUTORIAL_PACKAGE}.metainfo.xml.in
               ${PKG_OUT}/${TUTORIAL_PACKAGE}.metainfo.xml @ONLY)
set(GZIP_TO sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip)
add_custom_command(OUTPUT ${PKG_OUT}/${TUTORIAL_PACKAGE}.6.gz ${PKG_OUT}/changelog.gz
  COMMAND ${GZIP_TO} ${CMAKE_SOURCE_DIR}/packaging/${TUTORIAL_PACKAGE}.6 ${PKG_OUT}/${TUTORIAL_PACKAGE}.6.gz
  COMMAND ${GZIP_TO} ${PKG_OUT}/changelog ${PKG_OUT}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${TUTORIAL_PACKAGE}.6 ${PKG_OUT}/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(package_files ALL DEPENDS ${PKG_OUT}/${TUTORIAL_PACKAGE}.6.gz ${PKG_OUT}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The program under the package's name (build/tutorial is too general a name for a system's
# games folder), stripped when the install is (`cmake --install --strip`, and the package).
install(PROGRAMS $<TARGET_FILE:tutorial> DESTINATION ${TUTORIAL_INSTALL_BINDIR} RENAME ${TUTORIAL_PACKAGE})
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TUTORIAL_INSTALL_BINDIR}/${TUTORIAL_PACKAGE}\" RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR \"cannot strip the installed program\")
    endif()
  endif()")
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/scene ${CMAKE_BINARY_DIR}/data/art ${CMAKE_BINARY_DIR}/data/sound
  DESTINATION ${TUTORIAL_INSTALL_DATADIR}
  PATTERN "*.stamp" EXCLUDE)
install(FILES ${CMAKE_BINARY_DIR}/data/manifest.json DESTINATION ${TUTORIAL_INSTALL_DATADIR})
install(FILES packaging/${TUTORIAL_PACKAGE}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${PKG_OUT}/${TUTORIAL_PACKAGE}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${PKG_OUT}/${TUTORIAL_PACKAGE}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PKG_OUT}/changelog.gz packaging/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${TUTORIAL_PACKAGE})
if(TUTORIAL_BUILD_ART)
  foreach(n ${TUTORIAL_ICON_SIZES})
    install(FILES ${CMAKE_BINARY_DIR}/icons/icon-${n}.png
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${n}x${n}/apps RENAME ${TUTORIAL_PACKAGE}.png)
  endforeach()
endif()

# The Debian package. Its library dependencies come from what the program links (dpkg-shlibdeps);
# the one written here is the Hangul font it finds through fontconfig, which no library names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TUTORIAL_PACKAGE})
set(CPACK_PACKAGE_VERSION ${TUTORIAL_VERSION})
set(CPACK_PACKAGE_CONTACT ${TUTORIAL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-screen tutorial for a collectible card game")
set(CPACK_PACKAGE_DESCRIPTION
"Pick one of two starter decks and play one fully scripted duel against the
computer. A guide explains every step in Korean, with effects and sound, while
the player draws, summons, sets traps and attacks by touch or with the mouse.
The same game runs headless for tests and automation.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-nanum)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The cheap checks (`make deb-check` builds and checks the package itself): the manual page names
# every option of the program, the menu entry and the AppStream file are valid; installed under
# another prefix into a scratch folder, the program plays from another working folder.
if(TUTORIAL_TESTS)
  add_test(NAME package_metadata
    COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/deb_check.sh metadata $<TARGET_FILE:tutorial> ${PKG_OUT})
  add_test(NAME package_installed_tree COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/deb_check.sh installed ${CMAKE_BINARY_DIR})
  set_tests_properties(package_metadata package_installed_tree PROPERTIES
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
endif()
