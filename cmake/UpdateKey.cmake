# The vendor's update key, built into the program: the public half of the
# ECDSA P-256 key that signs update manifests (scripts/publish-update), as a
# PEM file. Without one the program checks for no update. The private half
# never comes near a build.
set(CORVEXA_UPDATE_PUBLIC_KEY "" CACHE FILEPATH
    "PEM public key (ECDSA P-256) that update manifests are signed with; empty: no updates")

# Writes `header` with kUpdatePublicKey, the key as a SubjectPublicKeyInfo
# (DER), empty without a key. Refuses anything but a P-256 public key.
function(corvexa_update_key_header header)
  set(count 0)
  set(bytes "")
  if(CORVEXA_UPDATE_PUBLIC_KEY)
    find_program(CORVEXA_OPENSSL openssl REQUIRED)
    set(der ${CMAKE_CURRENT_BINARY_DIR}/update-public-key.der)
    execute_process(
      COMMAND ${CORVEXA_OPENSSL} pkey -pubin -in ${CORVEXA_UPDATE_PUBLIC_KEY} -outform DER
              -out ${der}
      RESULT_VARIABLE failed ERROR_VARIABLE why)
    if(failed)
      message(FATAL_ERROR "CORVEXA_UPDATE_PUBLIC_KEY=${CORVEXA_UPDATE_PUBLIC_KEY} is not a PEM "
                          "public key (give the public half only): ${why}")
    endif()
    file(READ ${der} hex HEX)
    # SubjectPublicKeyInfo of id-ecPublicKey on prime256v1, uncompressed point.
    string(SUBSTRING "${hex}" 0 54 prefix)
    string(LENGTH "${hex}" length)
    if(NOT prefix STREQUAL "3059301306072a8648ce3d020106082a8648ce3d03010703420004"
       OR NOT length EQUAL 182)
      message(FATAL_ERROR "CORVEXA_UPDATE_PUBLIC_KEY=${CORVEXA_UPDATE_PUBLIC_KEY} is not an "
                          "ECDSA P-256 key")
    endif()
    set(count 91)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CORVEXA_UPDATE_PUBLIC_KEY})
    message(STATUS "Update key built in: ${CORVEXA_UPDATE_PUBLIC_KEY}")
  endif()
  file(CONFIGURE OUTPUT ${header} CONTENT "#pragma once
// Generated from CORVEXA_UPDATE_PUBLIC_KEY; do not edit.
#include <array>
inline constexpr std::array<unsigned char, ${count}> kUpdatePublicKey{${bytes}};
")
endfunction()
