# The rule that makes BUILD_ID_CPP (see build_id.cmake) again whenever a source or data file changes.
file(GLOB_RECURSE BUILD_ID_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/* ${CMAKE_SOURCE_DIR}/platform/* ${CMAKE_SOURCE_DIR}/core/* ${CMAKE_SOURCE_DIR}/states/*
  ${CMAKE_SOURCE_DIR}/script/* ${CMAKE_SOURCE_DIR}/board/* ${CMAKE_SOURCE_DIR}/animation/* ${CMAKE_SOURCE_DIR}/assets/*
  ${CMAKE_SOURCE_DIR}/scene/*.json ${CMAKE_SOURCE_DIR}/tools/art/* ${CMAKE_SOURCE_DIR}/tools/sound/*)
set(BUILD_ID_CPP ${CMAKE_BINARY_DIR}/generated/build_id.cpp)
add_custom_command(OUTPUT ${BUILD_ID_CPP}
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DOUT=${BUILD_ID_CPP} -P ${CMAKE_SOURCE_DIR}/cmake/build_id.cmake
  DEPENDS ${BUILD_ID_INPUTS} ${CMAKE_SOURCE_DIR}/cmake/build_id.cmake
  COMMENT "Giving the build its identity")
