# `cmake --install` lays out one self-contained folder: the program, orvane-cli, domains.ini and the
# user guide side by side (the program looks for domains.ini and the guide in its own folder). A
# desktop entry and the icon go to share/applications and share/icons of the prefix, so that the
# program appears in the desktop's menu; the entry names the program in that folder by its full path.
set(ORVANE_INSTALL_DIR "lib/orvane" CACHE STRING "Folder under the install prefix that holds the program")

install(FILES resources/domains.ini DESTINATION ${ORVANE_INSTALL_DIR})
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/help/orvane.html)
    install(FILES resources/help/orvane.html DESTINATION ${ORVANE_INSTALL_DIR})
endif()
install(TARGETS orvane-cli RUNTIME DESTINATION ${ORVANE_INSTALL_DIR})

if(ORVANE_BUILD_GUI)
    install(TARGETS orvane RUNTIME DESTINATION ${ORVANE_INSTALL_DIR})
    install(FILES resources/icons/orvane.png DESTINATION share/icons/hicolor/64x64/apps)
    # Written at install time, so that the entry follows `cmake --install --prefix DIR`.
    install(CODE "set(ORVANE_INSTALL_DIR \"${ORVANE_INSTALL_DIR}\")
                  set(ORVANE_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/resources/orvane.desktop.in\")")
    install(SCRIPT cmake/OrvaneDesktopEntry.cmake)
endif()
