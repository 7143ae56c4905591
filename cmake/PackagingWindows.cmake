# The Windows program folder: the program, its console companion, the
# app.ini a settings folder starts from and resources\ with the
# installation values (fbclient.dll and its licence texts when the build was
# given them). Windows files end their lines with CRLF, as Notepad and the
# program write them; the Qt window's files have no use there.
foreach(program corvexa corvexa_console)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()
if(FIREBIRD_CLIENT_LIBRARY)
  install(FILES ${FIREBIRD_CLIENT_LIBRARY} DESTINATION . RENAME fbclient.dll)
endif()
if(CORVEXA_FBCLIENT_LICENSES)
  install(DIRECTORY ${CORVEXA_FBCLIENT_LICENSES}/ DESTINATION fbclient-licenses)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION resources
        PATTERN app.ini EXCLUDE PATTERN Principal.ui EXCLUDE PATTERN corvexa.qrc EXCLUDE)
# resources\app.ini holds the installation values; app.ini beside the program
# is what a settings folder starts from (without them).
file(READ ${PROJECT_SOURCE_DIR}/resources/app.ini corvexa_app_ini)
string(REPLACE "\r\n" "\n" corvexa_app_ini "${corvexa_app_ini}")
string(REPLACE "\n" "\r\n" corvexa_app_ini "${corvexa_app_ini}")
file(WRITE ${CMAKE_BINARY_DIR}/windows/resources/app.ini "${corvexa_app_ini}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/app.ini)
include(${CMAKE_CURRENT_LIST_DIR}/SettingsSeed.cmake)
corvexa_settings_seed(${CMAKE_BINARY_DIR}/windows/app.ini ON)
install(FILES ${CMAKE_BINARY_DIR}/windows/app.ini DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/windows/resources/app.ini DESTINATION resources)
