# Installation: everything in one folder, as the program expects (the client
# library, app.ini and resources beside the executable); CPack makes a .deb.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
  return()
endif()

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/corvexa CACHE PATH "Installation folder" FORCE)
endif()

if(TARGET corvexa)
  install(TARGETS corvexa RUNTIME DESTINATION .)
endif()
file(REAL_PATH ${FIREBIRD_CLIENT_LIBRARY} corvexa_fbclient_real)
install(FILES ${corvexa_fbclient_real} DESTINATION . RENAME libfbclient.so.2)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION resources)
# The shipped settings: empty [config] and the [instalacao] values.
install(FILES ${PROJECT_SOURCE_DIR}/resources/app.ini DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/corvexa.desktop DESTINATION share/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvexa)
set(CPACK_PACKAGE_VENDOR Corvexa)
set(CPACK_PACKAGE_CONTACT "Corvexa <suporte@corvexa.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sincroniza o banco Firebird do ERP com o painel web")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/corvexa)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The bundled client library needs libtommath; local database files need the
# embedded engine of the server package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libtommath1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_SOURCE_DIR}/packaging/prerm)
include(CPack)
