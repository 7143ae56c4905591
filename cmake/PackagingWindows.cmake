# The Windows program folder: the program, its console companion, the shipped
# app.ini and resources\ (fbclient.dll only when one was given to the build).
foreach(program corvexa corvexa_console)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()
if(FIREBIRD_CLIENT_LIBRARY)
  install(FILES ${FIREBIRD_CLIENT_LIBRARY} DESTINATION . RENAME fbclient.dll)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION resources)
install(FILES ${PROJECT_SOURCE_DIR}/resources/app.ini DESTINATION .)
