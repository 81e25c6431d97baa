# Run at install time (see DebugFiles.cmake). Each installed binary loses its
# debug sections, which go into a file of their own under lib/debug: the path
# of the binary plus ".debug", named by the binary's .gnu_debuglink and, for
# the programs and the shared library, also linked under its build id. The
# file installed takes the time of the one built, so that the next install
# finds it up to date and leaves it alone.
#
# Expects QF_OBJCOPY, QF_READELF and QF_SPLIT, a list of pairs: the path in
# the tree, then the file built.
set(qf_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
list(LENGTH QF_SPLIT qf_count)
math(EXPR qf_last "${qf_count} - 1")
foreach(qf_index RANGE 0 ${qf_last} 2)
  math(EXPR qf_next "${qf_index} + 1")
  list(GET QF_SPLIT ${qf_index} qf_entry)
  list(GET QF_SPLIT ${qf_next} qf_built)
  set(qf_file "${qf_root}/${qf_entry}")
  set(qf_debug "${qf_root}/lib/debug/${qf_entry}.debug")
  if(NOT EXISTS "${qf_file}" OR IS_SYMLINK "${qf_file}")
    continue()
  endif()
  # Already split when its debug file is newer than the file built.
  if(EXISTS "${qf_debug}" AND "${qf_debug}" IS_NEWER_THAN "${qf_built}")
    continue()
  endif()
  get_filename_component(qf_debug_dir "${qf_debug}" DIRECTORY)
  get_filename_component(qf_debug_name "${qf_debug}" NAME)
  file(MAKE_DIRECTORY "${qf_debug_dir}")
  file(REMOVE "${qf_debug}")
  execute_process(COMMAND ${QF_OBJCOPY} --only-keep-debug --compress-debug-sections=zlib
                          "${qf_file}" "${qf_debug}" COMMAND_ERROR_IS_FATAL ANY)
  if(qf_entry MATCHES "\\.a$")
    # An archive keeps its symbols, which linking needs; a debug link in each
    # member would reach every program linked against it, so it gets none.
    execute_process(COMMAND ${QF_OBJCOPY} --strip-debug --enable-deterministic-archives "${qf_file}"
                    COMMAND_ERROR_IS_FATAL ANY)
  else()
    execute_process(COMMAND ${QF_OBJCOPY} --strip-unneeded --remove-section=.comment
                            "--add-gnu-debuglink=${qf_debug}" "${qf_file}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${QF_READELF} -n "${qf_file}" OUTPUT_VARIABLE qf_notes COMMAND_ERROR_IS_FATAL ANY)
    if(qf_notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
      set(qf_link_dir "${qf_root}/lib/debug/.build-id/${CMAKE_MATCH_1}")
      file(MAKE_DIRECTORY "${qf_link_dir}")
      file(RELATIVE_PATH qf_target "${qf_link_dir}" "${qf_debug}")
      file(CREATE_LINK "${qf_target}" "${qf_link_dir}/${CMAKE_MATCH_2}.debug" SYMBOLIC)
    endif()
  endif()
  execute_process(COMMAND touch -r "${qf_built}" "${qf_file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
