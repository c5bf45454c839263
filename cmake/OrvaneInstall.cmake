# `cmake --install` lays out one self-contained folder: the program, orvane-cli, the document reader
# program, domains.ini and the user guide side by side (the program looks for domains.ini and the guide in its own folder), with
# links to both programs in <prefix>/bin so that they are on PATH. A desktop entry and the icons go to
# share/applications and share/icons of the prefix, so that the program appears in the desktop's menu;
# the entry names the program in that folder by its full path. The manual pages and the bash
# completion are installed by OrvaneCliDocs.cmake. `cpack -G DEB` packs the same install for /usr.
set(ORVANE_INSTALL_DIR "lib/orvane" CACHE STRING "Folder under the install prefix that holds the program")

install(FILES resources/domains.ini DESTINATION ${ORVANE_INSTALL_DIR})
foreach(file IN LISTS ORVANE_CLEANER_DATA)
    install(FILES resources/${file} DESTINATION ${ORVANE_INSTALL_DIR})
endforeach()
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/help/orvane.html)
    install(FILES resources/help/orvane.html DESTINATION ${ORVANE_INSTALL_DIR})
endif()
install(TARGETS orvane-cli RUNTIME DESTINATION ${ORVANE_INSTALL_DIR})
# The document reader program, started from the programs' own folder.
install(TARGETS orvane-document-reader RUNTIME DESTINATION ${ORVANE_INSTALL_DIR})

# <prefix>/bin/orvane -> ../lib/orvane/orvane: relative links, made in the build tree and installed as
# links, so that they hold for any prefix and are listed in the install manifest.
set(ORVANE_PROGRAMS orvane-cli)
if(ORVANE_BUILD_GUI)
    list(APPEND ORVANE_PROGRAMS orvane)
endif()
set(linkFolder ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${linkFolder})
cmake_path(RELATIVE_PATH ORVANE_INSTALL_DIR BASE_DIRECTORY bin OUTPUT_VARIABLE programsFromBin)
foreach(program IN LISTS ORVANE_PROGRAMS)
    file(CREATE_LINK ${programsFromBin}/${program} ${linkFolder}/${program} SYMBOLIC)
    install(FILES ${linkFolder}/${program} DESTINATION bin)
endforeach()

if(ORVANE_BUILD_GUI)
    install(TARGETS orvane RUNTIME DESTINATION ${ORVANE_INSTALL_DIR})
    foreach(size 16 24 32 48 64 128 256)
        install(FILES resources/icons/hicolor/${size}x${size}/apps/orvane.png
                DESTINATION share/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES resources/icons/orvane.svg DESTINATION share/icons/hicolor/scalable/apps)
    # Written at install time, so that the entry follows `cmake --install --prefix DIR`.
    install(CODE "set(ORVANE_INSTALL_DIR \"${ORVANE_INSTALL_DIR}\")
                  set(ORVANE_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/resources/orvane.desktop.in\")")
    install(SCRIPT cmake/OrvaneDesktopEntry.cmake)
endif()

# share/doc/orvane/copyright: the licences of Orvane and of what is built into it (CLI11 in orvane-cli,
# the Liberation fonts in orvane) or shipped beside it (the list cleaner's data), CLI11 and the fonts
# as Debian ships them with the packages they come from.
set(ORVANE_CLI11_COPYRIGHT_FILE "/usr/share/doc/libcli11-dev/copyright"
    CACHE FILEPATH "CLI11's copyright file (Debian package libcli11-dev)")
file(READ ${ORVANE_CLI11_COPYRIGHT_FILE} ORVANE_CLI11_COPYRIGHT)
file(READ ${CMAKE_SOURCE_DIR}/resources/fonts/LICENSE ORVANE_FONTS_LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/resources/disposable_domains.LICENSE ORVANE_DISPOSABLE_LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/resources/roles.LICENSE ORVANE_ROLES_LICENSE)
string(STRIP "${ORVANE_DISPOSABLE_LICENSE}" ORVANE_DISPOSABLE_LICENSE)
string(STRIP "${ORVANE_ROLES_LICENSE}" ORVANE_ROLES_LICENSE)
string(STRIP "${ORVANE_CLI11_COPYRIGHT}" ORVANE_CLI11_COPYRIGHT)
configure_file(resources/copyright.in ${CMAKE_BINARY_DIR}/share/doc/orvane/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/share/doc/orvane/copyright DESTINATION share/doc/orvane)

# Debian package: `cpack -G DEB` in the build folder gives orvane_<version>_<arch>.deb. The shared
# libraries' packages are found by dpkg-shlibdeps; the fonts are built into the program.
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Orvane support <support@orvane.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://orvane.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Harvest e-mail addresses from files and manage address lists")
# One string without ";": set() with several strings would make a list, and CPack would show each ";"
# at the start of a line of the description.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Orvane finds the e-mail addresses in ordinary files, documents and archives, keeps those whose\n"
       "domain extension is listed, removes doubles and writes plain-text list files. List viewers and\n"
       "the List manager purge, merge, split and reformat them. orvane-cli does the same from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The desktop entry names the program by its installed path: install into a staging DESTDIR with the
# real prefix rather than into a staging prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The strict check reads Debian's public suffix list; without it the domain table decides.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS publicsuffix)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
