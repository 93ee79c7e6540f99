# Gives a browser build its identity and its offline files: run as
#   cmake -DWEB_DIR=build-web -DPAGE_DIR=web -P cmake/web_offline.cmake
# once WEB_DIR holds tutorial.js, tutorial.wasm, tutorial.data and icons/. The identity is a
# digest of everything the page is made of; it goes into the page (index.html) and into the
# service worker (sw.js), whose cache is named for it, with the list of files it caches.
foreach(v WEB_DIR PAGE_DIR)
  if(NOT IS_DIRECTORY "${${v}}")
    message(FATAL_ERROR "web_offline.cmake: ${v} must name a folder")
  endif()
endforeach()

set(PROGRAM_FILES tutorial.js tutorial.wasm tutorial.data)
file(GLOB ICON_FILES RELATIVE ${WEB_DIR} ${WEB_DIR}/icons/*.png)
list(SORT ICON_FILES)
set(digest_input "")
foreach(f ${PROGRAM_FILES} ${ICON_FILES})
  if(NOT EXISTS ${WEB_DIR}/${f})
    message(FATAL_ERROR "web_offline.cmake: ${WEB_DIR}/${f} is missing")
  endif()
  file(SHA256 ${WEB_DIR}/${f} h)
  string(APPEND digest_input "${f} ${h}\n")
endforeach()
foreach(f index.html sw.js manifest.webmanifest)
  file(SHA256 ${PAGE_DIR}/${f} h)
  string(APPEND digest_input "page/${f} ${h}\n")
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING ${digest} 0 16 TUTORIAL_BUILD)

configure_file(${PAGE_DIR}/index.html ${WEB_DIR}/index.html @ONLY)
configure_file(${PAGE_DIR}/manifest.webmanifest ${WEB_DIR}/manifest.webmanifest COPYONLY)

# What the first visit caches: the page and what it loads. The home-screen icons are fetched by
# the browser when the game is added, not by the page.
set(TUTORIAL_FILES "")
foreach(f index.html manifest.webmanifest icons/icon-32.png ${PROGRAM_FILES})
  file(SIZE ${WEB_DIR}/${f} size)
  if(TUTORIAL_FILES)
    string(APPEND TUTORIAL_FILES ", ")
  endif()
  string(APPEND TUTORIAL_FILES "[\"${f}\", ${size}]")
endforeach()
configure_file(${PAGE_DIR}/sw.js ${WEB_DIR}/sw.js @ONLY)
message(STATUS "Browser build ${TUTORIAL_BUILD}")
