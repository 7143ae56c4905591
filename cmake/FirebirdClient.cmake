# Firebird's C++ interfaces are header-only; the client library itself is
# loaded at run time from the program's folder, so nothing links against it.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  # The headers are the same for every compiler; only Firebird's own ones are
  # copied, so the cross compiler never sees the build machine's /usr/include.
  find_path(corvexa_host_firebird_headers firebird/Interface.h
            PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
  set(FIREBIRD_INCLUDE_DIR ${CMAKE_BINARY_DIR}/firebird-include)
  file(COPY ${corvexa_host_firebird_headers}/firebird DESTINATION ${FIREBIRD_INCLUDE_DIR})
  file(COPY ${corvexa_host_firebird_headers}/ibase.h ${corvexa_host_firebird_headers}/iberror.h
            ${corvexa_host_firebird_headers}/ib_util.h DESTINATION ${FIREBIRD_INCLUDE_DIR})
else()
  find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
endif()

if(WIN32)
  # The client placed beside the program: the one scripts/build-fbclient-windows
  # builds from Debian's sources, or one given to scripts/build-windows.
  # Its licence texts (a folder) ship beside it as fbclient-licenses\.
  set(CORVEXA_FBCLIENT_DLL "" CACHE FILEPATH "fbclient.dll to place beside the program (optional)")
  set(CORVEXA_FBCLIENT_LICENSES "" CACHE PATH "Licence texts of that fbclient.dll (optional)")
  if(CORVEXA_FBCLIENT_DLL)
    set(FIREBIRD_CLIENT_LIBRARY ${CORVEXA_FBCLIENT_DLL})
    set(corvexa_fbclient_name fbclient.dll)
  endif()
else()
  find_file(FIREBIRD_CLIENT_LIBRARY NAMES libfbclient.so.2
    PATHS /usr/lib/x86_64-linux-gnu /usr/lib64 /usr/lib REQUIRED)
  set(corvexa_fbclient_name libfbclient.so.2)
endif()

if(FIREBIRD_CLIENT_LIBRARY)
  set(CORVEXA_FBCLIENT_BESIDE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${corvexa_fbclient_name})
  add_custom_command(OUTPUT ${CORVEXA_FBCLIENT_BESIDE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    COMMAND ${CMAKE_COMMAND} -E copy ${FIREBIRD_CLIENT_LIBRARY} ${CORVEXA_FBCLIENT_BESIDE}
    DEPENDS ${FIREBIRD_CLIENT_LIBRARY}
    COMMENT "Placing the Firebird client library beside the executables")
  add_custom_target(fbclient_beside ALL DEPENDS ${CORVEXA_FBCLIENT_BESIDE})
else()
  add_custom_target(fbclient_beside)
endif()
