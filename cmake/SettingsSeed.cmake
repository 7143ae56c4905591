# The app.ini a settings folder starts from: the shipped resources/app.ini
# without its [instalacao] section. The program reads the installation
# values only from the program folder's resources/app.ini; a settings
# folder is changed by its user (on Windows, C:\ProgramData\Corvexa by
# every user of the PC), so it gets no copy of them. `crlf`: Windows line
# endings, as Notepad and the program write there.
function(corvexa_settings_seed out crlf)
  set(shipped ${PROJECT_SOURCE_DIR}/resources/app.ini)
  file(READ ${shipped} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(FIND "${text}" "\n[instalacao]" at)
  if(at LESS 0)
    message(FATAL_ERROR "${shipped}: no [instalacao] section")
  endif()
  string(SUBSTRING "${text}" ${at} -1 section)
  string(SUBSTRING "${section}" 1 -1 section)
  if(section MATCHES "\n\\[")
    message(FATAL_ERROR "${shipped}: [instalacao] must be the last section")
  endif()
  string(SUBSTRING "${text}" 0 ${at} text)
  # The comment lines that introduce the section go with it.
  string(REGEX REPLACE "(\n;[^\n]*)+$" "" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(text "${text}\n")
  if(crlf)
    string(REPLACE "\n" "\r\n" text "${text}")
  endif()
  file(WRITE ${out} "${text}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${shipped})
endfunction()
