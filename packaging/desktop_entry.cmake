# Run at install time: writes the menu entry with the launcher's full path
# under the prefix being installed to, and installs it.
#
# In: TILEWRIGHT_DESKTOP_TEMPLATE (the .desktop.in), TILEWRIGHT_DESKTOP_WORK
# (a folder of the build tree), CMAKE_INSTALL_PREFIX.

# Quoted as one argument of Exec: inside the quotes ", `, $ and \ take a
# backslash, and then every backslash is doubled once more because the value
# is itself an escaped string; % is the field-code escape.
set(exec "${CMAKE_INSTALL_PREFIX}/lib/tilewright/tilewright-launch")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(TILEWRIGHT_LAUNCH_EXEC "\"${exec}\"")

# One work file per destination, so that installs to different places can
# run at the same time.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(entry "${TILEWRIGHT_DESKTOP_WORK}/${destination}/tilewright.desktop")
configure_file("${TILEWRIGHT_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
  FILES "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
