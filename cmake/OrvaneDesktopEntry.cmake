# Install-time script: writes share/applications/orvane.desktop for the prefix actually installed to
# (`cmake --install --prefix DIR` included), naming the program in its folder by its full path.
# Set by the caller: ORVANE_INSTALL_DIR (folder under the prefix), ORVANE_DESKTOP_TEMPLATE.

set(folder "${CMAKE_INSTALL_PREFIX}/${ORVANE_INSTALL_DIR}")
cmake_path(NORMAL_PATH folder)
string(REGEX REPLACE "/+$" "" folder "${folder}")
set(program "${folder}/orvane")

# Exec takes a quoted argument: inside the quotes \ " ` $ are escaped with a backslash, % is doubled,
# and then the value as a whole escapes its backslashes once more (desktop entry string rules).
set(argument "${program}")
string(REPLACE "\\" "\\\\" argument "${argument}")
string(REPLACE "\"" "\\\"" argument "${argument}")
string(REPLACE "`" "\\`" argument "${argument}")
string(REPLACE "$" "\\$" argument "${argument}")
string(REPLACE "%" "%%" argument "${argument}")
string(REPLACE "\\" "\\\\" argument "${argument}")

# Plain string values only escape backslashes.
string(REPLACE "\\" "\\\\" plainProgram "${program}")
string(REPLACE "\\" "\\\\" plainFolder "${folder}")

file(READ "${ORVANE_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@ORVANE_DESKTOP_EXEC@" "\"${argument}\"" entry "${entry}")
string(REPLACE "@ORVANE_DESKTOP_TRYEXEC@" "${plainProgram}" entry "${entry}")
string(REPLACE "@ORVANE_DESKTOP_PATH@" "${plainFolder}" entry "${entry}")

set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/orvane.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
# Listed in install_manifest.txt like every installed file, so that an uninstall removes it too.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
