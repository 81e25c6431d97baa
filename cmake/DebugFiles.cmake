# The installed tree holds stripped binaries and an archive without debug
# sections; their debug information is kept beside them under lib/debug, as
# distributions keep it, so that a crash can still be read:
#   gdb -iex "set debug-file-directory <tree>/lib/debug" <tree>/bin/quarnefold core
# or addr2line -e <tree>/lib/debug/bin/quarnefold.debug ADDRESS. The build tree
# keeps its own debug information. Included after every target is declared,
# so that it runs once they are all installed.
if(NOT CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
  return()
endif()
find_program(QF_OBJCOPY NAMES objcopy REQUIRED)
find_program(QF_READELF NAMES readelf REQUIRED)
set(qf_split "")
if(TARGET quarnefold_launcher)
  list(APPEND qf_split "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:quarnefold_launcher>"
       "$<TARGET_FILE:quarnefold_launcher>")
endif()
if(TARGET quarnefold_jni)
  list(APPEND qf_split "lib/jni/$<TARGET_FILE_NAME:quarnefold_jni>" "$<TARGET_FILE:quarnefold_jni>")
endif()
list(APPEND qf_split "${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:quarnefold>" "$<TARGET_FILE:quarnefold>")
install(CODE "set(QF_OBJCOPY \"${QF_OBJCOPY}\")
set(QF_READELF \"${QF_READELF}\")
set(QF_SPLIT \"${qf_split}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/SplitDebug.cmake\")")
