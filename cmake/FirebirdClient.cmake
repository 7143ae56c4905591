# Firebird's C++ interfaces are header-only; the client library itself is
# loaded at run time from the program's folder, so nothing links against it.
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
find_file(FIREBIRD_CLIENT_LIBRARY NAMES libfbclient.so.2
  PATHS /usr/lib/x86_64-linux-gnu /usr/lib64 /usr/lib REQUIRED)

set(CORVEXA_FBCLIENT_BESIDE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libfbclient.so.2)
add_custom_command(OUTPUT ${CORVEXA_FBCLIENT_BESIDE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  COMMAND ${CMAKE_COMMAND} -E copy ${FIREBIRD_CLIENT_LIBRARY} ${CORVEXA_FBCLIENT_BESIDE}
  DEPENDS ${FIREBIRD_CLIENT_LIBRARY}
  COMMENT "Placing the Firebird client library beside the executables")
add_custom_target(fbclient_beside ALL DEPENDS ${CORVEXA_FBCLIENT_BESIDE})
