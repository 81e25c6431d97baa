# Each floor of src/ is one object library holding every .cpp of its folder
# (sub-folders included). A floor links only the floors below it; the lint
# step checks that its #include lines agree.
set(QF_FLOORS "")

function(qf_floor name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_library(qf_${name} OBJECT ${sources})
  target_include_directories(qf_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
  foreach(below IN LISTS ARGN)
    if(TARGET qf_${below})
      target_link_libraries(qf_${name} PUBLIC qf_${below})
    endif()
  endforeach()
  set(QF_FLOORS ${QF_FLOORS} ${name} PARENT_SCOPE)
endfunction()
