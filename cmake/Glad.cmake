# The OpenGL 4.0 core loader is generated into the build tree at configure time; nothing of it is committed.

set(GLAD_OUTPUT_DIR "${CMAKE_BINARY_DIR}/glad")
set(GLAD_SOURCE "${GLAD_OUTPUT_DIR}/src/gl.c")

if(NOT EXISTS "${GLAD_SOURCE}")
  message(STATUS "Generating the OpenGL 4.0 core loader with glad")
  execute_process(
    COMMAND "${GLAD_PROGRAM}" --quiet --reproducible --api gl:core=4.0 --out-path "${GLAD_OUTPUT_DIR}" c
    RESULT_VARIABLE glad_result
    OUTPUT_VARIABLE glad_output
    ERROR_VARIABLE glad_output)
  if(NOT glad_result EQUAL 0 OR NOT EXISTS "${GLAD_SOURCE}")
    message(FATAL_ERROR "glad could not generate the OpenGL loader:\n${glad_output}")
  endif()
endif()

add_library(glad STATIC "${GLAD_SOURCE}")
target_include_directories(glad SYSTEM PUBLIC "${GLAD_OUTPUT_DIR}/include")
set_target_properties(glad PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(glad PUBLIC ${CMAKE_DL_LIBS})
