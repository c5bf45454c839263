# Liberation Sans (and Liberation Serif for the small serif captions) has the widths of the Arial and
# Times faces that the fixed window layouts were fitted to. The faces are copied at configure time from
# Debian's fonts-liberation2 (a build dependency that scripts/setup.sh installs) and built into the
# program as a Qt resource, so that every caption fits whatever fonts the user's machine has. Copying
# keeps 1.2 MB of binaries out of the repository and follows Debian's updates of the package; the
# licence travels in resources/fonts/LICENSE.
set(ORVANE_FONT_SOURCE_DIR "/usr/share/fonts/truetype/liberation2"
    CACHE PATH "Folder holding LiberationSans-Regular.ttf (Debian package fonts-liberation2)")
set(ORVANE_FONT_FILES LiberationSans-Regular.ttf LiberationSans-Bold.ttf LiberationSerif-Regular.ttf)

set(fontDir "${CMAKE_BINARY_DIR}/resources/fonts")
set(qrcEntries "")
foreach(font IN LISTS ORVANE_FONT_FILES)
    if(NOT EXISTS "${ORVANE_FONT_SOURCE_DIR}/${font}")
        message(FATAL_ERROR "${ORVANE_FONT_SOURCE_DIR}/${font} is missing: install the Debian package "
                            "fonts-liberation2 (scripts/setup.sh does) or set ORVANE_FONT_SOURCE_DIR.")
    endif()
    configure_file("${ORVANE_FONT_SOURCE_DIR}/${font}" "${fontDir}/${font}" COPYONLY)
    string(APPEND qrcEntries "        <file>${font}</file>\n")
endforeach()
configure_file("${CMAKE_SOURCE_DIR}/resources/fonts/LICENSE" "${fontDir}/LICENSE" COPYONLY)
string(APPEND qrcEntries "        <file>LICENSE</file>\n")
file(CONFIGURE OUTPUT "${fontDir}/orvane_fonts.qrc"
     CONTENT "<RCC>\n    <qresource prefix=\"/fonts\">\n${qrcEntries}    </qresource>\n</RCC>\n")
set(ORVANE_FONTS_QRC "${fontDir}/orvane_fonts.qrc")
