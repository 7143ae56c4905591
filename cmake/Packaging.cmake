# Installation: everything in one folder, as the program expects (the client
# library, app.ini and resources beside the executable); CPack makes a .deb.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
  return()
endif()

# A private folder under /usr/lib, as Debian wants (no /opt), with the
# command in /usr/bin.
# Build folders configured with the former default, /opt/corvexa, move too.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT OR CMAKE_INSTALL_PREFIX STREQUAL "/opt/corvexa")
  set(CMAKE_INSTALL_PREFIX /usr/lib/corvexa CACHE PATH "Installation folder" FORCE)
endif()

# Installing (and cpack) builds only what it installs, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
if(TARGET corvexa)
  install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\"
                --target corvexa COMMAND_ERROR_IS_FATAL ANY)")
  install(TARGETS corvexa RUNTIME DESTINATION .)
endif()
file(REAL_PATH ${FIREBIRD_CLIENT_LIBRARY} corvexa_fbclient_real)
install(FILES ${corvexa_fbclient_real} DESTINATION . RENAME libfbclient.so.2)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION resources)
# resources/app.ini (above) holds the installation values; app.ini here is
# the settings a user who cannot write here starts a copy of their own from
# (sync/settings/PastaConfig), without them.
include(${CMAKE_CURRENT_LIST_DIR}/SettingsSeed.cmake)
corvexa_settings_seed(${PROJECT_BINARY_DIR}/packaging/app.ini OFF)
install(FILES ${PROJECT_BINARY_DIR}/packaging/app.ini DESTINATION .)

# The menu entry goes where menus look, pointing at this installation; the
# command is a link the package owns (the program finds its folder through
# the link's target).
set(CORVEXA_DESKTOP_DIR /usr/share/applications CACHE PATH "Where the menu entry is installed")
set(CORVEXA_DOC_DIR /usr/share/doc/corvexa CACHE PATH "Where the package's documents go")
set(CORVEXA_COMMAND_DIR /usr/bin CACHE PATH "Where the corvexa command link is installed")
file(RELATIVE_PATH corvexa_command_target ${CORVEXA_COMMAND_DIR} ${CMAKE_INSTALL_PREFIX}/corvexa)
file(CREATE_LINK ${corvexa_command_target} ${PROJECT_BINARY_DIR}/packaging/corvexa SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/packaging/corvexa DESTINATION ${CORVEXA_COMMAND_DIR})
# The program's own four-part version, as "Versão: " and --version say it.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/packaging/corvexa.desktop.in
               ${PROJECT_BINARY_DIR}/packaging/corvexa.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
               ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/corvexa.1.in
               ${PROJECT_BINARY_DIR}/packaging/corvexa.1 @ONLY)
execute_process(COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/packaging/changelog
                                  ${PROJECT_BINARY_DIR}/packaging/corvexa.1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/corvexa.desktop DESTINATION ${CORVEXA_DESKTOP_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CORVEXA_DOC_DIR})
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CORVEXA_DOC_DIR}
        RENAME changelog.gz)
# "man corvexa": the options, files and exit codes.
set(CORVEXA_MAN_DIR /usr/share/man CACHE PATH "Where the manual page is installed")
install(FILES ${PROJECT_BINARY_DIR}/packaging/corvexa.1.gz DESTINATION ${CORVEXA_MAN_DIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvexa)
set(CPACK_PACKAGE_VENDOR Corvexa)
set(CPACK_PACKAGE_CONTACT "Corvexa <suporte@corvexa.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sincroniza o banco Firebird do ERP com o painel web")
set(CPACK_PACKAGE_DESCRIPTION "Programa de bandeja que lê o banco Firebird do ERP da loja,
monta os indicadores do painel e os envia ao painel web por HTTPS.")
# The menu entry and documents live outside the program folder: install
# with the configured prefix under a staging root.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Depends from dpkg-shlibdeps, without the ldconfig calls CPack's own step
# adds (cmake/DebDepends.cmake says why). The bundled client library needs
# libtommath: shlibdeps finds it there. Local database files need the
# embedded engine of the server package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebDepends.cmake)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server-core")
include(CPack)
