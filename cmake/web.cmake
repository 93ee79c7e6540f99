# The browser build, configured with emcmake (see `make web`): the same game as WebAssembly,
# linked against the libraries scripts/web/libs.sh built from Debian's sources, with our own page.
# Writes tutorial.js, tutorial.wasm, tutorial.data (the game data and the cut fonts), index.html,
# the web app's manifest, its icons and its service worker (sw.js) into the build folder.
set(TUTORIAL_WEB_PREFIX "" CACHE PATH "Where scripts/web/libs.sh installed the WebAssembly libraries")
set(TUTORIAL_WEB_DATA "" CACHE PATH "The game data the native build drew (build/data)")
set(TUTORIAL_WEB_ICONS "" CACHE PATH "The app icons the native build drew (build/icons)")
set(TUTORIAL_WEB_PYTHON /usr/bin/python3 CACHE FILEPATH "Debian's python3, which has fontTools")
foreach(v TUTORIAL_WEB_PREFIX TUTORIAL_WEB_DATA TUTORIAL_WEB_ICONS)
  if(NOT IS_DIRECTORY "${${v}}")
    message(FATAL_ERROR "${v} must name a folder (build the browser version with `make web`)")
  endif()
endforeach()

# Release figures only: exceptions are caught (script faults), no SIMD (it drew slower), and no
# wasm tail calls (older phones cannot load them).
# The toolchain's coroutines live in std::experimental, which clang 14 warns about at every use;
# its EM_ASM blocks name their arguments $0, $1, ...
add_compile_options(-O2 -fexceptions -Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter
                    -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
add_link_options(-O2 -fexceptions)

# nlohmann's header-only library, taken from Debian's package without the rest of /usr/include.
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
if(NOT EXISTS ${WEB_INCLUDE}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${WEB_INCLUDE}/nlohmann SYMBOLIC)
endif()

set(P ${TUTORIAL_WEB_PREFIX})
add_library(web_libs INTERFACE)
target_include_directories(web_libs SYSTEM INTERFACE ${WEB_INCLUDE} ${P}/include ${P}/include/SDL2)
target_link_libraries(web_libs INTERFACE
  ${P}/lib/libSDL2_ttf.a ${P}/lib/libSDL2_image.a ${P}/lib/libSDL2.a ${P}/lib/libfreetype.a
  ${P}/lib/libwebp.a ${P}/lib/libvorbisfile.a ${P}/lib/libvorbis.a ${P}/lib/libogg.a
  ${P}/lib/libpng16.a ${P}/lib/libz.a)

file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp)
file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  core/*.cpp states/*.cpp script/*.cpp board/*.cpp animation/*.cpp assets/*.cpp)
file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
include(cmake/build_id_rule.cmake)
add_executable(tutorial ${PLATFORM_SOURCES} ${GAME_SOURCES} ${APP_SOURCES} ${BUILD_ID_CPP})
target_include_directories(tutorial PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tutorial PRIVATE web_libs)
target_compile_definitions(tutorial PRIVATE TUTORIAL_DATA_DIR="/data")

# The fonts, cut to the characters of the game's data and code: what fontconfig finds natively.
set(WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
set(FONT_TEXT scene states core board script assets animation app platform)
file(GLOB_RECURSE FONT_TEXT_FILES CONFIGURE_DEPENDS scene/*.json states/*.cpp core/*.cpp board/*.cpp
  script/*.cpp assets/*.cpp animation/*.cpp app/*.cpp)
set(FONT_OUTPUTS)
foreach(face NanumGothic NanumGothicBold)
  set(source /usr/share/fonts/truetype/nanum/${face}.ttf)
  add_custom_command(OUTPUT ${WEB_FONTS}/${face}.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_FONTS}
    COMMAND ${TUTORIAL_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/subset_font.py --font ${source}
            --out ${WEB_FONTS}/${face}.ttf --text-from ${FONT_TEXT}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/subset_font.py ${FONT_TEXT_FILES}
    COMMENT "Cutting ${face} to the game's characters")
  list(APPEND FONT_OUTPUTS ${WEB_FONTS}/${face}.ttf)
endforeach()
add_custom_target(web_fonts DEPENDS ${FONT_OUTPUTS})
add_dependencies(tutorial web_fonts)

# The data is packaged into tutorial.data whenever the program links; the link depends on the
# data's stamps and its manifest (rewritten whenever a file of the folder changes) so that new
# pictures, sounds or scene files package again. The whole folder comes from the native build,
# the scene files with it, so that they match the manifest packed beside them.
set_property(TARGET tutorial APPEND PROPERTY LINK_DEPENDS
  ${TUTORIAL_WEB_DATA}/art/done.stamp ${TUTORIAL_WEB_DATA}/sound/done.stamp ${TUTORIAL_WEB_DATA}/manifest.json
  ${FONT_OUTPUTS})
# SDL's audio calls a library function that nothing else pulls in. CMake would drop the $ of its
# name on the command line: it is read from a file.
file(WRITE ${CMAKE_BINARY_DIR}/library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(tutorial PRIVATE
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXPORTED_FUNCTIONS=_main,_tutorial_command,_tutorial_pointer_lost
  -sEXPORTED_RUNTIME_METHODS=FS,ccall
  # Each as one argument: CMake merges repeated options otherwise.
  "SHELL:--preload-file ${TUTORIAL_WEB_DATA}/art@/data/art"
  "SHELL:--preload-file ${TUTORIAL_WEB_DATA}/sound@/data/sound"
  "SHELL:--preload-file ${TUTORIAL_WEB_DATA}/scene@/data/scene"
  "SHELL:--preload-file ${TUTORIAL_WEB_DATA}/manifest.json@/data/manifest.json"
  "SHELL:--preload-file ${WEB_FONTS}@/fonts"
  "SHELL:--exclude-file *.stamp")
set_target_properties(tutorial PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Our own page, its manifest and icons, and the service worker, made again whenever the program
# or any of them changes: each build has an identity of its own (cmake/web_offline.cmake).
file(GLOB WEB_ICON_FILES ${TUTORIAL_WEB_ICONS}/*.png)
if(NOT WEB_ICON_FILES)
  message(FATAL_ERROR "no icons in ${TUTORIAL_WEB_ICONS} (the native build draws them: make program)")
endif()
set(WEB_PAGE_SOURCES ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/sw.js
    ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/cmake/web_offline.cmake)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_ICON_FILES} ${CMAKE_BINARY_DIR}/icons/
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${CMAKE_BINARY_DIR} -DPAGE_DIR=${CMAKE_SOURCE_DIR}/web
          -P ${CMAKE_SOURCE_DIR}/cmake/web_offline.cmake
  DEPENDS tutorial ${WEB_PAGE_SOURCES} ${TUTORIAL_WEB_ICONS}/done.stamp
  COMMENT "The page, its manifest, icons and service worker")
add_custom_target(web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)
