# Run by CPack on the installed tree, before the .deb is made: the package's
# Depends from dpkg-shlibdeps, as CPack's own SHLIBDEPS would give them.
# CPack's way also adds ldconfig calls to postinst and postrm for any shared
# library under /usr/lib, though the client library in the program's private
# folder is opened by its path and never belongs in the system's library
# cache; so that step is off and this one stands in for it.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
set(binaries)
foreach(f IN LISTS installed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C file "./${f}"
                  WORKING_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}" OUTPUT_VARIABLE kind
                  COMMAND_ERROR_IS_FATAL ANY)
  if(kind MATCHES "ELF.*dynamically linked")
    list(APPEND binaries "./${f}")
  endif()
endforeach()
# dpkg-shlibdeps wants a debian/control beside the files it reads.
file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/debian/control" "")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-shlibdeps --ignore-missing-info -O
                        ${binaries}
                WORKING_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}" OUTPUT_VARIABLE found
                RESULT_VARIABLE status ERROR_VARIABLE complaint)
file(REMOVE_RECURSE "${CPACK_TEMPORARY_DIRECTORY}/debian")
if(NOT status EQUAL 0 OR NOT found MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "dpkg-shlibdeps gave no Depends (${status}): ${complaint}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
