# `cmake --install` lays out one self-contained folder: the program, orvane-cli, domains.ini and the
# user guide side by side (the program looks for domains.ini in its own folder).
set(ORVANE_INSTALL_DIR "." CACHE STRING "Folder under the install prefix that holds the program")
install(FILES resources/domains.ini DESTINATION ${ORVANE_INSTALL_DIR})
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/help/orvane.html)
    install(FILES resources/help/orvane.html DESTINATION ${ORVANE_INSTALL_DIR})
endif()
install(TARGETS orvane-cli RUNTIME DESTINATION ${ORVANE_INSTALL_DIR})
if(ORVANE_BUILD_GUI)
    install(TARGETS orvane RUNTIME DESTINATION ${ORVANE_INSTALL_DIR})
endif()
